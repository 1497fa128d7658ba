/*
 * Maps each file chooser filter kind to its Windows-style filter string; a value outside the
 * enumeration falls through to a plain all-files filter.
 */
#include "session/prompt.h"

namespace session {

const char* fileFilterText(FileFilter filter)
{
    switch (filter) {
    case FileFilter::Text: return "Текстовые файлы (*.txt)|*.txt|все файлы (*.*)|*.*||";
    case FileFilter::Firmware: return "Файлы прошивки (*.ldr)|*.ldr|все файлы (*.*)|*.*||";
    case FileFilter::Xml: return "XML файлы (*.xml)|*.xml|все файлы (*.*)|*.*||";
    case FileFilter::Uid: return "UID файлы (*.uid)|*.uid|все файлы (*.*)|*.*||";
    case FileFilter::Image: return "IMAGE  файлы (*.img)|*.img|все файлы (*.*)|*.*||";
    }
    return "все файлы (*.*)|*.*||";
}

} // namespace session
