#pragma once
// The XML document library shared by the programmer and the difference tool.
//
// A document is a tree of XmlNode values owned by its XmlDocument. Every string in the tree is
// a byte string in Windows-1251, whatever the file's encoding: the reader converts UTF-8 files on
// the way in and the writer converts back on the way out (codepage.h). The reader is a small tag
// scanner that reports the first error as a line and an XmlError code; the writer produces CR LF
// lines with two-space indentation. See docs/xml.md for how callers edit while iterating.

#include "xml/childiterator.h"
#include "xml/codepage.h"
#include "xml/numbertext.h"
#include "xml/xmlattributes.h"
#include "xml/xmldocument.h"
#include "xml/xmlfile.h"
#include "xml/xmlnode.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"
