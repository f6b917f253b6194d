/*
 * Keeps comic effect templates and their extra information in two parallel vectors, where entry i
 * of each belongs to the same template. Only AddTemplate grows them, and it keeps them the same
 * length even when memory runs out, so the one check against GetTemplateCount in each getter and
 * setter is valid for both vectors; RemoveAll empties both together.
 */
#include <qvdatalib/QVDOMemComic.h>

#include <new>

BOOL CQVDOMemComic::GetTemplate(int nIndex, _QVDOMemComicTemplate* pTemplate) {
    if (nIndex < 0 || nIndex >= GetTemplateCount() || !pTemplate)
        return FALSE;
    *pTemplate = m_templates[(size_t)nIndex];
    return TRUE;
}

BOOL CQVDOMemComic::GetExtInfo(int nIndex, _QVDOMemComicExtInfo* pExtInfo) {
    if (nIndex < 0 || nIndex >= GetTemplateCount() || !pExtInfo)
        return FALSE;
    *pExtInfo = m_extInfos[(size_t)nIndex];
    return TRUE;
}

int CQVDOMemComic::GetTemplateCount() const {
    return (int)m_templates.size();
}

int CQVDOMemComic::AddTemplate(const _QVDOMemComicTemplate* pTemplate,
                               const _QVDOMemComicExtInfo* pExtInfo) {
    if (!pTemplate)
        return -1;
    // Zeroed extra information at normal speed, stored only when the caller passes no pExtInfo.
    _QVDOMemComicExtInfo extInfo{};
    extInfo.nSpeed = QVDOMEM_SPEED_NORMAL;
    // No exception leaves the library; running out of memory refuses the template.
    try {
        m_templates.push_back(*pTemplate);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    try {
        m_extInfos.push_back(pExtInfo ? *pExtInfo : extInfo);
    } catch (const std::bad_alloc&) {
        // Dropping the template just pushed keeps both vectors the same length, so no index can
        // reach a template without extra information.
        m_templates.pop_back();
        return -1;
    }
    // The new template is last, so the first one added gives 0.
    return GetTemplateCount() - 1;
}

BOOL CQVDOMemComic::SetTemplate(int nIndex, const _QVDOMemComicTemplate* pTemplate) {
    if (nIndex < 0 || nIndex >= GetTemplateCount() || !pTemplate)
        return FALSE;
    m_templates[(size_t)nIndex] = *pTemplate;
    return TRUE;
}

BOOL CQVDOMemComic::SetExtInfo(int nIndex, const _QVDOMemComicExtInfo* pExtInfo) {
    if (nIndex < 0 || nIndex >= GetTemplateCount() || !pExtInfo)
        return FALSE;
    m_extInfos[(size_t)nIndex] = *pExtInfo;
    return TRUE;
}

void CQVDOMemComic::RemoveAll() {
    m_templates.clear();
    m_extInfos.clear();
}
