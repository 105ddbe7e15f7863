#include "ngilib/ngi_TableDataC.h"

#include <vector>

#include "common/cmnlib/assert.h"
#include "ngilib/RowIdArrayC.h"
#include "ngilib/ngi_Memory.h"
#include "sxklib/sxk_ListC.h"

namespace {
const float c_fDefaultWidth = 300.0f;
}

// Each check is an assertion; a continuing process gets false.
#define NGI_ROW_OK(p_nRow) (CMN_ASSERT(p_nRow >= 0 && p_nRow < m_nNumRows) == 0 && p_nRow >= 0 && p_nRow < m_nNumRows)
#define NGI_COL_OK(p_nCol) (CMN_ASSERT(p_nCol >= 0 && p_nCol < m_nNumCols) == 0 && p_nCol >= 0 && p_nCol < m_nNumCols)

ngi_TableDataC::ngi_TableDataC(int p_nColumns)
    : m_bHeadingsUsed(0),
      m_asHeadings(nullptr),
      m_afWidths(nullptr),
      m_aoTruncators(nullptr),
      m_poData(new sxk_ListC(0, 0)),
      m_poRowId(new RowIdArrayC()),
      m_nNumCols(p_nColumns),
      m_nNumRows(0),
      m_nNumUnselectableRows(0),
      m_bCheckboxesUsed(0) {
    if (CMN_ASSERT(m_nNumCols > 0) != 0 || m_nNumCols <= 0) {
        m_nNumCols = 1;
    }
    m_asHeadings = new char*[m_nNumCols];
    m_afWidths = new float[m_nNumCols];
    m_aoTruncators = new sxk_StringTruncatorI*[m_nNumCols];
    for (int i = 0; i < m_nNumCols; ++i) {
        m_asHeadings[i] = ngi_CopyText("");
        m_afWidths[i] = c_fDefaultWidth;
        m_aoTruncators[i] = nullptr;
    }
}

ngi_TableDataC::~ngi_TableDataC() {
    for (int i = 0; i < m_nNumCols; ++i) {
        ngi_free(m_asHeadings[i]);
    }
    delete[] m_asHeadings;
    delete[] m_afWidths;
    delete[] m_aoTruncators;
    for (sxk_ListElemS* e = m_poData->Head(); e != nullptr; e = e->prNext) {
        char** row = static_cast<char**>(e->poItem);
        for (int i = 0; i < m_nNumCols; ++i) {
            ngi_free(row[i]);
        }
        delete[] row;
    }
    delete m_poData;
    delete m_poRowId;
}

void ngi_TableDataC::AddRow(const char* p_sFirst, ...) {
    va_list args;
    va_start(args, p_sFirst);
    AddRowVA(p_sFirst, args);
    va_end(args);
}

void ngi_TableDataC::AddRow(unsigned long p_nId, const char* p_sFirst, ...) {
    va_list args;
    va_start(args, p_sFirst);
    AppendRow(p_nId, p_sFirst, args);
    va_end(args);
}

void ngi_TableDataC::AddRowVA(const char* p_sFirst, va_list p_Args) {
    AppendRow(static_cast<uint64_t>(m_nNumRows), p_sFirst, p_Args);
}

void ngi_TableDataC::AppendRow(uint64_t p_nId, const char* p_sFirst, va_list p_Args) {
    std::vector<const char*> l_asRow(static_cast<size_t>(m_nNumCols));
    for (int i = 0; i < m_nNumCols; ++i) {
        l_asRow[i] = i == 0 ? p_sFirst : va_arg(p_Args, const char*);
        CMN_ASSERT(l_asRow[i] != NULL);
    }
    char** row = new char*[m_nNumCols];
    for (int i = 0; i < m_nNumCols; ++i) {
        row[i] = ngi_CopyText(l_asRow[i]);
    }
    m_poData->Add(row);
    m_poRowId->add(p_nId);
    ++m_nNumRows;
}

char** ngi_TableDataC::Row(int p_nRow) const {
    sxk_ListElemS* e = m_poData->Head();
    for (int i = 0; i < p_nRow && e != nullptr; ++i) {
        e = e->prNext;
    }
    return e != nullptr ? static_cast<char**>(e->poItem) : nullptr;
}

void ngi_TableDataC::DeleteRow(int p_nRow) {
    if (!NGI_ROW_OK(p_nRow)) {
        return;
    }
    char** row = Row(p_nRow);
    m_poData->Delete(row);
    for (int i = 0; i < m_nNumCols; ++i) {
        ngi_free(row[i]);
    }
    delete[] row;
    m_poRowId->remove(static_cast<size_t>(p_nRow));
    --m_nNumRows;
}

void ngi_TableDataC::SetHeading(int p_nCol, const char* p_sHeading) {
    if (!NGI_COL_OK(p_nCol) || CMN_ASSERT(p_sHeading != NULL) != 0 || p_sHeading == nullptr) {
        return;
    }
    char* copy = ngi_CopyText(p_sHeading);
    ngi_free(m_asHeadings[p_nCol]);
    m_asHeadings[p_nCol] = copy;
}

void ngi_TableDataC::SetDataValue(int p_nRow, int p_nCol, const char* p_sValue) {
    if (!NGI_ROW_OK(p_nRow) || !NGI_COL_OK(p_nCol) || CMN_ASSERT(p_sValue != NULL) != 0 ||
        p_sValue == nullptr) {
        return;
    }
    char** row = Row(p_nRow);
    char* copy = ngi_CopyText(p_sValue);
    ngi_free(row[p_nCol]);
    row[p_nCol] = copy;
}

void ngi_TableDataC::SetColumnWidth(int p_nCol, float p_nWidth) {
    if (!NGI_COL_OK(p_nCol) || CMN_ASSERT(p_nWidth > 0.0) != 0 || !(p_nWidth > 0.0)) {
        return;
    }
    m_afWidths[p_nCol] = p_nWidth;
}

void ngi_TableDataC::SetColumnTruncator(int p_nCol, sxk_StringTruncatorI* p_poTruncator) {
    if (!NGI_COL_OK(p_nCol)) {
        return;
    }
    m_aoTruncators[p_nCol] = p_poTruncator;
}

void ngi_TableDataC::SetNumUnselectableRows(int p_nNumUnselectableRows) {
    if (CMN_ASSERT(p_nNumUnselectableRows >= 0) != 0 || p_nNumUnselectableRows < 0) {
        return;
    }
    m_nNumUnselectableRows = p_nNumUnselectableRows;
}

int ngi_TableDataC::GetNumSelectableRows() const {
    if (CMN_ASSERT(m_nNumUnselectableRows <= m_nNumRows) != 0 ||
        m_nNumUnselectableRows > m_nNumRows) {
        return 0;
    }
    return m_nNumRows - m_nNumUnselectableRows;
}

const char* ngi_TableDataC::GetDataValue(int p_nRow, int p_nCol) const {
    if (!NGI_ROW_OK(p_nRow) || !NGI_COL_OK(p_nCol)) {
        return nullptr;
    }
    return Row(p_nRow)[p_nCol];
}

const char* ngi_TableDataC::GetHeading(int p_nCol) const {
    if (CMN_ASSERT(p_nCol < m_nNumCols && p_nCol >= 0) != 0 || p_nCol < 0 || p_nCol >= m_nNumCols) {
        return nullptr;
    }
    return m_asHeadings[p_nCol];
}

float ngi_TableDataC::GetColumnWidth(int p_nCol) const {
    if (!NGI_COL_OK(p_nCol)) {
        return 0.0f;
    }
    return m_afWidths[p_nCol];
}

sxk_StringTruncatorI* ngi_TableDataC::GetColumnTruncator(int p_nCol) const {
    if (!NGI_COL_OK(p_nCol)) {
        return nullptr;
    }
    return m_aoTruncators[p_nCol];
}

uint64_t ngi_TableDataC::GetRowId(int p_nRowNum) const {
    if (CMN_ASSERT(p_nRowNum >= 0 && p_nRowNum < m_nNumRows) != 0 || p_nRowNum < 0 ||
        p_nRowNum >= m_nNumRows) {
        return 0;
    }
    return (*m_poRowId)[static_cast<size_t>(p_nRowNum)];
}
