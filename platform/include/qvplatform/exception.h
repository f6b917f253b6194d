#pragma once

// Exceptions of the layer. They are thrown as pointers to heap objects and the catcher frees them:
//     catch (CFileException* e) { e->Delete(); }
// Delete() frees only objects the layer allocated for throwing (m_bAutoDelete); an exception
// object a caller built itself (for example one passed to CFile::Open to be filled) is left alone.

#include "types.h"

class QVP_API CException {
public:
    explicit CException(BOOL autoDelete = FALSE) : m_bAutoDelete(autoDelete) {}
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;
    virtual ~CException();

    void Delete();

    BOOL m_bAutoDelete;
};

// A caller passed an argument the operation cannot accept (a NULL path, for instance).
class QVP_API CInvalidArgException : public CException {
public:
    explicit CInvalidArgException(BOOL autoDelete = FALSE) : CException(autoDelete) {}
};

[[noreturn]] QVP_API void AfxThrowInvalidArgException();
