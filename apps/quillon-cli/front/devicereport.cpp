/*
 * Formats device data for standard output. The file table is aligned in columns; identification is
 * a list of padded labels. Widths count UTF-8 characters through textWidth, so Cyrillic headers
 * line up like ASCII ones.
 */
#include "front/devicereport.h"

#include <algorithm>
#include <array>

#include "ops/filetable.h"
#include "session/mybaseconnect.h"

namespace cli {

// Counts every byte that is not a 10xxxxxx continuation byte: "Модель" is 12 bytes but 6
// characters.
std::size_t textWidth(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace {

// Pads on the right to width characters and never truncates longer text.
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t w = textWidth(text);
    return w >= width ? text : text + std::string(width - w, ' ');
}

}  // namespace

std::string fileTableText(const std::vector<session::FileRow>& rows) {
    // Each column starts at its header's width and grows to its widest cell.
    std::array<std::size_t, 5> widths{};
    std::array<std::string, 5> titles;
    for (std::size_t i = 0; i < 5; ++i) {
        titles[i] = ops::kFileTableColumns[i].title;
        widths[i] = textWidth(titles[i]);
    }
    for (const session::FileRow& r : rows) {
        const std::array<const std::string*, 5> cells = {&r.file, &r.length, &r.crc, &r.version, &r.date};
        for (std::size_t i = 0; i < 5; ++i) widths[i] = std::max(widths[i], textWidth(*cells[i]));
    }
    auto line = [&](const std::array<const std::string*, 5>& cells) {
        std::string out;
        // Columns are joined by two blanks; the last column is never padded.
        for (std::size_t i = 0; i < 5; ++i) out += (i ? "  " : "") + padded(*cells[i], i == 4 ? 0 : widths[i]);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out + "\n";
    };
    std::string text = line({&titles[0], &titles[1], &titles[2], &titles[3], &titles[4]});
    for (const session::FileRow& r : rows) text += line({&r.file, &r.length, &r.crc, &r.version, &r.date});
    return text;
}

std::string identificationText(const session::CMyBaseConnect& s) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"Идентификатор", &s.m_description},
        {"Модель", &s.m_modelText},
        {"Серийный номер", &s.m_serial},
        {"Серийный номер дополнит.", &s.m_serialExtra},
        {"MAC адрес", &s.m_mac},
        {"Время", &s.m_deviceTimeText},
    };
    // The longest label sets the column. With "Серийный номер дополнит." (24 characters), each
    // "label:" is padded to 26, leaving at least one blank before the value.
    std::size_t width = 0;
    for (const auto& [label, value] : fields) width = std::max(width, textWidth(label));
    std::string text;
    for (const auto& [label, value] : fields) text += padded(std::string(label) + ":", width + 2) + *value + "\n";
    // The model number line appears only when the device reported one.
    if (!s.m_modelNumber.empty()) text += padded("Номер модели:", width + 2) + s.m_modelNumber + "\n";
    return text;
}

}  // namespace cli
