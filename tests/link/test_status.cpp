/*
 * Tests how device status codes and refusal codes become outcomes and messages. StatusMessage maps
 * a code, a value and the current command to an action, a position, a status line, an error text
 * and a coprocessor number. RefusalMessage maps a code and a flag to an optional text and a size.
 * Each table holds the expected result for a set of codes, including codes with no handling of
 * their own.
 */
#include <gtest/gtest.h>

#include "link/status.h"

using namespace lnk;

TEST(StatusMessage, FailureTexts)
{
    // Every row is a failure. Codes without their own text, such as 2102 and 0, get the generic
    // text.
    struct Case {
        std::uint16_t code;
        // For 2103 the sector is the low byte and bit 15 selects the coprocessor text. So 0x12345
        // gives sector 0x45 = 69 with the FLASH text. For 2116 the whole value is printed in
        // decimal.
        std::uint32_t value;
        // Only the 2104 rows show the command changing the text. With 1023 the value is a
        // coprocessor number, and with 1001 the value is a coprocessor sector.
        std::uint16_t command;
        const char* text;
        // For 2113 the coprocessor is the value's low 16 bits, so 0x18003 gives 0x8003. For 2121
        // it is the value itself.
        std::uint16_t coprocessor;
    } cases[] = {
        {2103, 0x8005, 0, "Ошибка стирания  сопроцессора! Сектор=5", 0},
        {2103, 0x0005, 0, "Ошибка стирания  FLASH! Сектор=5", 0},
        {2103, 0x12345, 0, "Ошибка стирания  FLASH! Сектор=69", 0},
        {2104, 2, 1023, "Ошибка записи! Сопроцессор 2", 0},
        {2104, 0x8003, 1001, "Ошибка записи  сопроцессора! Сектор=3", 0},
        {2106, 0, 0, "Нет сопроцессора!", 0},
        {2107, 0, 0, "Ошибка сопроцессора!", 0},
        {2109, 0, 0, "Отсутствует серийный номер или MAC-адрес!", 0},
        {2110, 0, 0, "Ошибка данных", 0},
        {2111, 0, 0, "Ошибка инициализации FLASH", 0},
        {2112, 0, 0, "Не поддерживается", 0},
        {2113, 3, 0, "Аппаратная защита записи FLASH!", 3},
        {2113, 0x18003, 0, "Аппаратная защита записи FLASH!", 0x8003},
        {2114, 0, 0, "Нет файла", 0},
        {2115, 0, 0, "Прошивка не соответствует этому устройству!", 0},
        {2116, 4294967295u, 0, "Нет ответа от сопроцессора! N=4294967295", 0},
        {2117, 0, 0, "Ошибка передачи серийного номера и MAC-адреса!", 0},
        {2118, 0, 0, "Имеются неподтвержденные события\r\nв электронной пломбе", 0},
        {2119, 0, 0, "Ошибка инициализации Эл.Пломбы", 0},
        {2120, 0, 0, "Прошивка повреждена!", 0},
        {2121, 7, 0, "Аппаратная защита записи EEPROM!", 7},
        {2122, 300, 0, "Ошибка стирания EEPROM, Сектор=300", 0},
        {2123, 0, 0, "Ошибка записи EEPROM!", 0},
        {2124, 0, 0, "Ошибка записи Эл.Пломбы!", 0},
        {2125, 0, 0, "Ошибка!", 0},
        {2126, 0, 0, "Ошибка синхронизации времени Эл.Пломбы!", 0},
        {2102, 0, 0, "Ошибка!", 0},
        {0, 0, 0, "Ошибка!", 0},
    };
    for (const auto& c : cases) {
        const auto o = StatusMessage(c.code, c.value, c.command);
        EXPECT_EQ(o.action, StatusOutcome::Fail) << c.code;
        EXPECT_EQ(o.text, c.text) << c.code;
        EXPECT_EQ(o.coprocessor, c.coprocessor) << c.code;
    }
}

TEST(StatusMessage, ProgressDoneDeclined)
{
    // Code 2100 ends the wait and sets the position to 100 whatever the value, here 55.
    auto done = StatusMessage(2100, 55, 0);
    EXPECT_EQ(done.action, StatusOutcome::Done);
    EXPECT_EQ(done.position, 100u);

    // Code 2101 keeps waiting, uses the value as the position and sets no status line.
    auto progress = StatusMessage(2101, 42, 0);
    EXPECT_EQ(progress.action, StatusOutcome::KeepWaiting);
    EXPECT_EQ(progress.position, 42u);
    EXPECT_EQ(progress.status, "");

    // Code 2108 also keeps waiting with the value as position, but it sets a coprocessor status
    // line.
    auto coproc = StatusMessage(2108, 17, 0);
    EXPECT_EQ(coproc.action, StatusOutcome::KeepWaiting);
    EXPECT_EQ(coproc.position, 17u);
    EXPECT_EQ(coproc.status, "Запись во FLASH сопроцессора");

    // Code 2105 is a decline and carries no text.
    auto declined = StatusMessage(2105, 0, 0);
    EXPECT_EQ(declined.action, StatusOutcome::Declined);
    EXPECT_EQ(declined.text, "");
}

TEST(RefusalMessage, EveryRow)
{
    // statusReply picks the text for 2109: with it the serial number text, without it the generic
    // transfer error. Code 2112 is the only row with no text, and its size is -11. Every other row
    // gives size -1.
    struct Case {
        std::uint16_t code;
        bool statusReply;
        bool hasText;
        const char* text;
        std::int64_t size;
    } cases[] = {
        {2109, true, true, "Отсутствует серийный номер или MAC-адрес!", -1},
        {2109, false, true, "Ошибка передачи!", -1},
        {2110, false, true, "Ошибка данных", -1},
        {2112, false, false, "", -11},
        {2114, false, true, "Нет файла", -1},
        {2125, false, true, "Недостаточный размер последовательной FLASH", -1},
        {2100, false, true, "Ошибка передачи!", -1},
        {7, true, true, "Ошибка передачи!", -1},
    };
    // Codes with no entry, such as 2100 and 7, fall back to the transfer error text whether or not
    // statusReply is set.
    for (const auto& c : cases) {
        const auto o = RefusalMessage(c.code, c.statusReply);
        EXPECT_EQ(o.hasText, c.hasText) << c.code;
        EXPECT_EQ(o.text, c.text) << c.code;
        EXPECT_EQ(o.size, c.size) << c.code;
    }
}
