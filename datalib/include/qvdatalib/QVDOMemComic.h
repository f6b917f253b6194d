#pragma once

// Comic effect templates, each with its extra information, by index from 0.
//
// Failure values: the getters and setters give TRUE on success and FALSE for an index outside the
// list or a NULL record, and then change nothing; AddTemplate gives -1 for a NULL template.

#include "QVDOMemRecords.h"
#include "export.h"

#include <vector>

class QVDO_API CQVDOMemComic {
public:
    BOOL GetTemplate(int nIndex, _QVDOMemComicTemplate* pTemplate);
    BOOL GetExtInfo(int nIndex, _QVDOMemComicExtInfo* pExtInfo);

    int GetTemplateCount() const;
    // Gives the new index. Without extra information the template plays at normal speed.
    int AddTemplate(const _QVDOMemComicTemplate* pTemplate, const _QVDOMemComicExtInfo* pExtInfo);
    BOOL SetTemplate(int nIndex, const _QVDOMemComicTemplate* pTemplate);
    BOOL SetExtInfo(int nIndex, const _QVDOMemComicExtInfo* pExtInfo);
    void RemoveAll();

private:
    std::vector<_QVDOMemComicTemplate> m_templates;
    std::vector<_QVDOMemComicExtInfo> m_extInfos;
};
