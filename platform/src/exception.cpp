/*
 * Deletes auto-delete exceptions on request and throws heap-allocated invalid-argument exceptions.
 */
#include "qvplatform/exception.h"

CException::~CException() = default;

void CException::Delete() {
    if (m_bAutoDelete)
        delete this;
}

void AfxThrowInvalidArgException() {
    throw new CInvalidArgException(TRUE);
}
