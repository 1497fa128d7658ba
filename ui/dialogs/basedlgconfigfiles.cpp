/*
 * Moves file paths between the session's current path set and the row list the dialog shows.
 * fillRows builds the rows from the fixed table below, and storeRows writes their paths back.
 * filterFor picks the chooser filter for a file number.
 */
#include "ui/dialogs/basedlgconfigfiles.h"

#include "ops/imagekind.h"
#include "session/mybaseconnect.h"

namespace ui {
namespace {

struct RowSpec {
    const char* caption;
    int fileNumber;
};

// Row order of the dialog. Entries with number 0 and an empty caption are separators; fillRows
// gives them an empty path and storeRows skips them.
constexpr RowSpec kRows[] = {
    {"Программатор", ops::kWriter},
    {"Программатор, доп.", ops::kWriterExt},
    {"Сопроц. Программатор", ops::kWriterCoproc},
    {"", 0},
    {"Программа", ops::kMain},
    {"Программа, доп.", ops::kMainExt},
    {"Сопроц. Программа", ops::kCoproc},
    {"", 0},
    {"Заводская конфиг.", ops::kCfgMain},
    {"Образ диска", ops::kImageDisk},
    {"", 0},
    {"Авар. программатор", ops::kSmallWriter},
};

} // namespace

void CBaseDlgConfigFiles::fillRows()
{
    // Clearing first lets fillRows be called again without duplicating rows.
    m_rows.clear();
    for (const RowSpec& r : kRows)
        m_rows.push_back({r.caption, r.fileNumber, r.fileNumber ? m_session.GetPath(r.fileNumber) : ""});
}

void CBaseDlgConfigFiles::storeRows() const
{
    for (const ConfigFileRow& row : m_rows)
        if (row.fileNumber)
            m_session.SetPath(row.fileNumber, row.path);
}

session::FileFilter CBaseDlgConfigFiles::filterFor(int fileNumber)
{
    if (fileNumber == ops::kCfgMain)
        return session::FileFilter::Xml;
    if (fileNumber == ops::kImageDisk)
        return session::FileFilter::Image;
    return session::FileFilter::Firmware;
}

} // namespace ui
