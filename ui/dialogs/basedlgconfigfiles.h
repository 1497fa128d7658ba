#pragma once
// The data half of the file paths dialog ("Список файлов"): one row per image file of the
// current path set, in the order the dialog shows them, with empty separator rows.
#include "session/prompt.h"

#include <string>
#include <vector>

namespace session { class CMyBaseConnect; }

namespace ui {

struct ConfigFileRow {
    std::string caption; // empty for a separator row
    int fileNumber = 0;  // the image kind id; 0 for a separator row
    std::string path;
};

class CBaseDlgConfigFiles {
public:
    explicit CBaseDlgConfigFiles(session::CMyBaseConnect& s) : m_session(s) {}
    virtual ~CBaseDlgConfigFiles() = default;

    // The rows with the paths of the current path set (*Get path*).
    void fillRows();
    // Every row's path back into the current path set (*Set path*).
    void storeRows() const;
    // The chooser filter of a file number: XML for 1, IMAGE for 7, firmware otherwise.
    static session::FileFilter filterFor(int fileNumber);

    std::vector<ConfigFileRow> m_rows;

protected:
    session::CMyBaseConnect& m_session;
};

} // namespace ui
