/*
 * Builds two chained text members and writes them out: each Export adds its own text after the
 * base fields, while Import reads only the base fields.
 */
#include "cdvlist.h"

#include "globals.h"

CDvText::CDvText() = default;

CDvText::CDvText(short number, const char* text1, const char* text2) : Number(number)
{
    CopyText(Text1, text1);
    CopyText(CDText, text2);
}

void CDvText::Export()
{
    CDvBaseList::Export();
    ExpFile << "CDText:" << CDText << "\n";
}

void CDvText::Import() { CDvBaseList::Import(); }

CDvNote::CDvNote() = default;

// Passes an empty second text, so CDText stays empty in a note.
CDvNote::CDvNote(short number, const char* text1, const char* note) : CDvText(number, text1, "")
{
    CopyText(CDNote, note);
}

void CDvNote::Export()
{
    CDvText::Export();
    ExpFile << "CDNote:" << CDNote << "\n";
}

void CDvNote::Import() { CDvText::Import(); }
