/*
 * Fills the import-properties dialog from copies of the header, path and sample count taken at
 * construction. OnInit only writes them into the controls.
 */
#include "importdialog.h"

#include <cstdio>
#include <cstring>

CDialog2::CDialog2(HWND, const ChartFileHeader& header, const std::string& path, int samples)
    : Dialog(Template), header_(header), path_(path), samples_(samples)
{
}

bool CDialog2::OnInit()
{
    char text[32];
    SetText(IdLocation, path_);
    // The header's name may fill its field with no terminator, so strnlen bounds the read to the
    // field.
    SetText(IdName, std::string(header_.Name, strnlen(header_.Name, sizeof header_.Name)));
    // A header without sets shows no points rather than dividing by zero.
    SetInt(IdPoints, header_.SetCount ? samples_ / header_.SetCount : 0);
    SetInt(IdSets, header_.SetCount);
    std::snprintf(text, sizeof text, "%3.3f", double(header_.YMax));
    SetText(IdYMax, text);
    std::snprintf(text, sizeof text, "%3.3f", double(header_.YMin));
    SetText(IdYMin, text);
    return true;
}
