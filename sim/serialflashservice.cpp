/*
 * Simulates the device's serial FLASH as five optional file slots in one Store that every handler
 * shares through a shared_ptr. The store starts with factory contents, and the configured
 * flashFiles then replace or clear slots. The directory command lists every slot; the read command
 * sends one file, or a status when the slot is out of range, empty or bigger than the capacity;
 * delete empties a slot. Three upload codes each write one fixed slot after the new total is
 * checked against the capacity.
 */
#include "sim/services.h"

#include "link/crc16.h"
#include "sim/device.h"
#include "sim/exchange.h"

#include <array>
#include <memory>
#include <optional>

namespace sim {
namespace {

constexpr std::uint16_t kDirectory = 2208;
constexpr std::uint16_t kReadFile = 2209;
constexpr std::uint16_t kDeleteFile = 2210;
constexpr std::uint16_t kReply = 2216;
constexpr std::uint16_t kNoFile = 2114;
constexpr std::uint16_t kTooBig = 2125;
constexpr std::uint32_t kFirstAddress = 0x1000;

// Upload codes of the three files the programmer may write, by file id.
constexpr std::pair<std::uint16_t, unsigned> kWriteCodes[] = {{2217, 0}, {2220, 3}, {2221, 4}};

const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n<zelom3>\r\n  <Name>sim</Name>\r\n</zelom3>\r\n";
const char kPasswords[] = "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n<Passwords/>\r\n";

struct Store {
    std::array<std::optional<std::string>, 5> files;
    std::uint32_t capacity = 0;

    // Sums every present file except slot id, so a rewrite is measured without the old contents it
    // replaces; e.g. capacity 100 with slots 0 and 3 holding 30 and 40 bytes: rewriting slot 3
    // with 60 bytes gives 30 + 60 = 90, which is accepted.
    std::size_t usedWithout(unsigned id) const
    {
        std::size_t used = 0;
        for (unsigned i = 0; i < files.size(); ++i)
            if (i != id && files[i])
                used += files[i]->size();
        return used;
    }

    // Files lie one after the other from kFirstAddress, in id order.
    std::string directory() const
    {
        std::string out;
        std::uint32_t address = kFirstAddress;
        // Writes the low `width` bytes of v, least significant first.
        auto put = [&out](std::uint32_t v, int width) {
            for (int i = 0; i < width; ++i)
                out += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        // Each slot gives a 16-byte entry: 2-byte 1, 2-byte CRC16 of the contents, 4-byte address,
        // 4-byte size, then four 0xFF bytes. An empty slot gives 16 zero bytes and takes no
        // address space, so with 10- and 20-byte files in slots 0 and 2, slot 2 starts at 0x100A.
        for (const auto& file : files) {
            if (!file) {
                out.append(16, '\0');
                continue;
            }
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(file->data());
            put(1, 2);
            put(lnk::crc16(bytes, file->size()), 2);
            put(address, 4);
            put(static_cast<std::uint32_t>(file->size()), 4);
            put(0xFFFFFFFF, 4);
            address += static_cast<std::uint32_t>(file->size());
        }
        return out;
    }
};

std::shared_ptr<Store> makeStore(const ServiceConfig& c)
{
    auto store = std::make_shared<Store>();
    store->capacity = c.flashCapacity;
    // A device fresh from the factory: configuration (with its C string's NUL), passwords
    // and the item identity; no test identity and no certificate.
    store->files[0] = std::string(kConfig, sizeof kConfig);
    store->files[1] = std::string("ITEM-0001");
    store->files[3] = std::string(kPasswords);
    // Ids come from serialflash.N keys, which accept only 0..4, matching the five slots; a nullopt
    // entry from "none" clears a factory file.
    for (const auto& [id, data] : c.flashFiles)
        store->files[id] = data;
    return store;
}

} // namespace

void installSerialFlashService(Device& device)
{
    auto store = makeStore(device.config().services);
    device.onCommand(kDirectory, [store](Exchange& ex, const lnk::Frame&) { ex.sendReply(kReply, store->directory()); });
    device.onCommand(kReadFile, [store](Exchange& ex, const lnk::Frame& f) {
        // Out-of-range and empty slots both get kNoFile as a command frame rather than a reply; a
        // stored file over the capacity, which configuration can produce, gets kTooBig.
        if (f.value >= store->files.size() || !store->files[f.value])
            ex.sendFrame(lnk::kind::Command, kNoFile, 0);
        else if (store->files[f.value]->size() > store->capacity)
            ex.sendFrame(lnk::kind::Command, kTooBig, 0);
        else
            ex.sendReply(kReply, *store->files[f.value]);
    });
    device.onCommand(kDeleteFile, [store](Exchange& ex, const lnk::Frame& f) {
        // Only an out-of-range id fails; deleting an in-range slot that is already empty still
        // completes.
        if (f.value >= store->files.size()) {
            ex.reportStatus(kNoFile, 0);
            return;
        }
        store->files[f.value].reset();
        ex.complete(Completion{});
    });
    for (const auto& [code, id] : kWriteCodes) {
        // Structured bindings cannot be captured directly in C++17, hence the init-capture of id.
        device.onUpload(code, [store, id = id](Exchange& ex, const lnk::Frame& header) {
            auto data = ex.receiveUpload(header, false);
            // When no data comes back the handler ends without a reply of its own.
            if (!data)
                return;
            // The upload is stored on the device before the capacity check, so a rejected upload
            // is still recorded.
            ex.device().storeUpload(header.code, {header.extra, *data});
            if (store->usedWithout(id) + data->size() > store->capacity) {
                ex.reportStatus(kTooBig, 0);
                return;
            }
            store->files[id] = std::move(*data);
            ex.complete(Completion{});
        });
    }
}

} // namespace sim
