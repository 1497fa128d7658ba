#pragma once
// The data and logic half of the serial FLASH files dialog: the directory of the five
// files as list rows, and reading a file to the PC, writing one from the PC and deleting
// one. The window (or the command line) derives from it to show the rows and to enable
// its buttons; questions and the file chooser go through the session's prompt.

#include <cstdint>
#include <string>
#include <vector>

#include "ops/serialflashdirectory.h"

namespace session { class CMyBaseConnect; }

namespace ops {

class CBaseDlgSerialFlash {
public:
    explicit CBaseDlgSerialFlash(session::CMyBaseConnect& s) : m_session(s) {}
    virtual ~CBaseDlgSerialFlash() = default;
    CBaseDlgSerialFlash(const CBaseDlgSerialFlash&) = delete;
    CBaseDlgSerialFlash& operator=(const CBaseDlgSerialFlash&) = delete;

    // *Read directory*; quiet when the caller already runs inside an operation.
    bool readDirectory(bool quiet);
    // *Save file to PC*: true when the file was written to the chosen path.
    bool saveFileToPc(unsigned id);
    // *Write file from PC* (ids 0, 3 and 4): true when the device took the file.
    bool writeFileFromPc(unsigned id);
    // *Delete file*: true when the device reported the delete done.
    bool deleteFile(unsigned id);

    const std::vector<SerialFlashRow>& rows() const { return m_rows; }

protected:
    // The list was emptied or filled again.
    virtual void onRowsChanged() {}
    // Whether the directory request brought data (the dialog enables its buttons).
    virtual void onDirectoryData(bool received) { (void)received; }

private:
    session::CMyBaseConnect& m_session;
    std::vector<SerialFlashRow> m_rows;
};

} // namespace ops
