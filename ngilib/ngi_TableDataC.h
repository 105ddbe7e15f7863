// The rows a table question shows: a fixed number of columns with headings,
// widths and truncators, rows of owned texts (ngi_alloc) with one id each.
// Broken indexes and null texts are assertion failures; where the process
// goes on, getters answer null, 0 or 0.0 and setters change nothing.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "common/string/api/BasicTypes.h"

class RowIdArrayC;
class sxk_ListC;
class sxk_StringTruncatorI;

class ngi_TableDataC {
public:
    // At least one column ("m_nNumCols > 0").
    explicit ngi_TableDataC(int p_nColumns);
    ngi_TableDataC(const ngi_TableDataC&) = delete;
    ngi_TableDataC& operator=(const ngi_TableDataC&) = delete;
    ~ngi_TableDataC();

    // One text per column, copied; the id is the row's index.
    void AddRow(const char* p_sFirst, ...);
    void AddRow(unsigned long p_nId, const char* p_sFirst, ...);
    void AddRowVA(const char* p_sFirst, va_list p_Args);
    // The rows after it move up.
    void DeleteRow(int p_nRow);

    void UseHeadings(BooleanT p_bUse) { m_bHeadingsUsed = p_bUse; }
    BooleanT HeadingsUsed() const { return m_bHeadingsUsed; }
    void UseCheckboxes(BooleanT p_bUse) { m_bCheckboxesUsed = p_bUse; }
    BooleanT CheckboxesUsed() const { return m_bCheckboxesUsed; }

    void SetHeading(int p_nCol, const char* p_sHeading);
    void SetDataValue(int p_nRow, int p_nCol, const char* p_sValue);
    void SetColumnWidth(int p_nCol, float p_nWidth);
    void SetColumnTruncator(int p_nCol, sxk_StringTruncatorI* p_poTruncator);
    void SetNumUnselectableRows(int p_nNumUnselectableRows);

    int GetNumCols() const { return m_nNumCols; }
    int GetNumRows() const { return m_nNumRows; }
    int GetNumSelectableRows() const;
    const char* GetDataValue(int p_nRow, int p_nCol) const;
    const char* GetHeading(int p_nCol) const;
    float GetColumnWidth(int p_nCol) const;
    sxk_StringTruncatorI* GetColumnTruncator(int p_nCol) const;
    uint64_t GetRowId(int p_nRowNum) const;

private:
    void AppendRow(uint64_t p_nId, const char* p_sFirst, va_list p_Args);
    char** Row(int p_nRow) const;

    BooleanT m_bHeadingsUsed;
    char** m_asHeadings;
    float* m_afWidths;
    sxk_StringTruncatorI** m_aoTruncators;
    sxk_ListC* m_poData;
    RowIdArrayC* m_poRowId;
    int m_nNumCols;
    int m_nNumRows;
    int m_nNumUnselectableRows;
    BooleanT m_bCheckboxesUsed;
};
