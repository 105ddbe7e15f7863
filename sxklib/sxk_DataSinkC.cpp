/*
 * Holds what a derived writer reports through; a new sink starts as successful and at offset 0.
 */
#include "sxklib/sxk_DataSinkC.h"

sxk_DataSinkC::sxk_DataSinkC(ngi_ProgressInteractionI* progress, ngi_InformInteractionI* inform,
                             ngi_StringManagerI* stringMgr)
    : m_poProgress(progress),
      m_poInform(inform),
      m_poStringMgr(stringMgr),
      m_bSuccess(true),
      m_nOffset(0) {}

sxk_DataSinkC::~sxk_DataSinkC() {}
