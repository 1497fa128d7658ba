/*
 * Maps a device status code to a StatusOutcome for a completion wait, and a refusal code to a
 * RefusalOutcome. Texts are built with snprintf into 160-byte buffers. Codes 2100, 2101, 2108 and
 * 2105 end or continue the wait. Every other code becomes a Fail with a text, including codes not
 * listed. Only 2113 and 2121 pass on a coprocessor number.
 */
#include "link/status.h"

#include <cstdio>

namespace lnk {

namespace {

// Fills one %s and one %u. A result longer than 159 bytes is cut short by snprintf.
std::string format(const char* fmt, const char* word, unsigned number)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, word, number);
    return buf;
}

std::string format(const char* fmt, unsigned number)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, number);
    return buf;
}

// Builds a Fail outcome. The coprocessor number stays 0 unless the caller passes one.
StatusOutcome fail(std::string text, std::uint16_t coprocessor = 0)
{
    StatusOutcome o;
    o.action = StatusOutcome::Fail;
    o.text = std::move(text);
    o.coprocessor = coprocessor;
    return o;
}

// Bit 15 of the value chooses the memory, the low byte is the sector.
const char* memoryWord(std::uint32_t value)
{
    return (value & 0x8000) ? " сопроцессора" : " FLASH";
}

} // namespace

StatusOutcome StatusMessage(std::uint16_t code, std::uint32_t value, std::uint16_t command)
{
    // Both values come from the same input. For value 0x8005 the sector is 5, while the
    // coprocessor number keeps all 16 low bits and is 0x8005 (32773).
    const unsigned sector = value & 0xFF;
    const auto coprocessor = static_cast<std::uint16_t>(value & 0xFFFF);
    switch (code) {
    case 2100: {
        StatusOutcome o;
        o.action = StatusOutcome::Done;
        // Done always shows position 100, whatever the value.
        o.position = 100;
        return o;
    }
    case 2101:
    case 2108: {
        StatusOutcome o;
        o.action = StatusOutcome::KeepWaiting;
        // Progress shows the raw value as the position. Only 2108 also sets a status line; for
        // 2101 the status stays empty.
        o.position = value;
        if (code == 2108)
            o.status = "Запись во FLASH сопроцессора";
        return o;
    }
    case 2105: {
        StatusOutcome o;
        o.action = StatusOutcome::Declined;
        return o;
    }
    case 2103: return fail(format("Ошибка стирания %s! Сектор=%u", memoryWord(value), sector));
    case 2104:
        // After the coprocessor write command, 2104 prints the whole value as the coprocessor
        // number. Otherwise it names the memory and sector: value 0x8003 gives the coprocessor
        // word and Сектор=3.
        if (command == kCmdCoprocessorWrite)
            return fail(format("Ошибка записи! Сопроцессор %u", value));
        return fail(format("Ошибка записи %s! Сектор=%u", memoryWord(value), sector));
    case 2106: return fail("Нет сопроцессора!");
    case 2107: return fail("Ошибка сопроцессора!");
    case 2109: return fail("Отсутствует серийный номер или MAC-адрес!");
    case 2110: return fail("Ошибка данных");
    case 2111: return fail("Ошибка инициализации FLASH");
    case 2112: return fail("Не поддерживается");
    case 2113: return fail("Аппаратная защита записи FLASH!", coprocessor);
    case 2114: return fail("Нет файла");
    case 2115: return fail("Прошивка не соответствует этому устройству!");
    case 2116: return fail(format("Нет ответа от сопроцессора! N=%u", value));
    case 2117: return fail("Ошибка передачи серийного номера и MAC-адреса!");
    case 2118: return fail("Имеются неподтвержденные события\r\nв электронной пломбе");
    case 2119: return fail("Ошибка инициализации Эл.Пломбы");
    case 2120: return fail("Прошивка повреждена!");
    case 2121: return fail("Аппаратная защита записи EEPROM!", coprocessor);
    case 2122: return fail(format("Ошибка стирания EEPROM, Сектор=%u", value));
    case 2123: return fail("Ошибка записи EEPROM!");
    case 2124: return fail("Ошибка записи Эл.Пломбы!");
    case 2126: return fail("Ошибка синхронизации времени Эл.Пломбы!");
    // Any code not listed, such as 2102 or 2125, ends the wait as a generic failure.
    default: return fail("Ошибка!");
    }
}

RefusalOutcome RefusalMessage(std::uint16_t code, bool statusReply)
{
    RefusalOutcome o;
    // Every branch except 2112 shows a text. Size stays -1 except for 2112.
    o.hasText = true;
    switch (code) {
    case 2109:
        // The same code reads differently depending on whether the answer came in a 'P' frame.
        o.text = statusReply ? "Отсутствует серийный номер или MAC-адрес!" : "Ошибка передачи!";
        break;
    case 2110: o.text = "Ошибка данных"; break;
    case 2112:
        o.hasText = false;
        // 2112 is silent and yields -11, which the caller reads as "not supported".
        o.size = -11;
        break;
    case 2114: o.text = "Нет файла"; break;
    case 2125: o.text = "Недостаточный размер последовательной FLASH"; break;
    default: o.text = "Ошибка передачи!"; break;
    }
    return o;
}

} // namespace lnk
