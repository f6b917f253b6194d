#include "ResourceDLL.h"

#include "qvplatform/module.h"

extern "C" const uint8_t qv_timeline_pack[];
extern "C" const uint8_t qv_timeline_pack_end[];

// The control joins the resource chain as an extension module for as long as it is loaded.
static QVModuleRegistration s_module(QV_TIMELINE_MODULE_NAME, qv_timeline_pack,
                                     (size_t)(qv_timeline_pack_end - qv_timeline_pack), true);
