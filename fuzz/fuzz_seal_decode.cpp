// Seal replies as the device might send them: every decoder and the texts built on
// them must stay inside the bytes, whatever they are. The first byte splits the input
// into a time-table reply and a second reply read as events, clock, errors and pins.
#include "seal/sealreply.h"
#include "seal/sealtexts.h"
#include "seal/sealtime.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t split = data[0] * (size - 1) / 255;
    const uint8_t* table = data + 1;
    const uint8_t* rest = table + split;
    size_t restSize = size - 1 - split;

    seal::TimeTable rows = seal::decodeTimeTable(table, split);
    if (rows.size() != split / seal::kTimeRowSize)
        std::abort();
    const seal::TimeDisplay displays[] = {{true, 0}, {false, data[0] % 27 - 13}};
    for (const seal::TimeDisplay& display : displays) {
        std::vector<seal::ListingRow> listing = seal::timeTableListing(rows, display);
        if (listing.size() != rows.size())
            std::abort();

        seal::EventsReply events = seal::decodeEvents(rest, restSize);
        if (events.records.size() > events.size || events.records.size() * 6 + 2 > std::max<size_t>(restSize, 2))
            std::abort();
        std::string text = seal::eventText(events.records, rows, display);

        seal::ClockReply clock = seal::decodeClock(rest, restSize);
        int32_t t = seal::calendarTime(rows, clock.key(), clock.counter());
        seal::DateTimeFields fields;
        seal::timeText(t, "---", display, &fields);
        if (t != 0 && seal::fieldsToTime(fields, display) != t)
            std::abort();
    }
    seal::decodeErrors(rest, restSize);
    seal::decodePins(rest, restSize);
    return 0;
}
