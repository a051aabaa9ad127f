// libFuzzer target for the vCard reader: any bytes must read without a crash into valid UTF-8
// properties; every contact read with a complete birthday must be a record the store accepts,
// and written again as a vCard and read again it must come back the same, but for its line
// breaks (CR LF after reading).
#include "ReadBack.h"
#include "RecordLine.h"
#include "TextEncoding.h"
#include "VCardContact.h"
#include "VCardReader.h"
#include "VCardWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace tessaly::interchange;
using tessaly::store::TPersonInfoRecord;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameTexts(const TPersonInfoRecord& a, const TPersonInfoRecord& b) {
    return a.FName == b.FName && a.BYear == b.BYear && a.BMonth == b.BMonth && a.BDay == b.BDay &&
           a.FGregorian == b.FGregorian && a.FCaption == b.FCaption && a.TelNum1 == b.TelNum1 &&
           a.TelNum2 == b.TelNum2 && a.EMail1 == b.EMail1 && a.EMail2 == b.EMail2 &&
           a.cardnum == b.cardnum && a.accountvalue == b.accountvalue;
}

void CheckRoundTrip(const TPersonInfoRecord& record) {
    std::string card;
    AppendVCard(record, card);
    const auto cards = ReadVCards(card);
    Require(cards.size() == 1);
    const VCardContact back = ContactOfCard(cards[0]);
    Require(back.birthday == VCardContact::Birthday::Complete);
    TPersonInfoRecord expected = record;
    for (std::string* t : {&expected.FName, &expected.FCaption, &expected.TelNum1,
                           &expected.TelNum2, &expected.EMail1, &expected.cardnum})
        *t = ReadBackAs(*t, FileKind::VCard);
    Require(SameTexts(back.record, expected));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const VCard& card : ReadVCards(bytes)) {
        for (const VCardProperty& property : card.properties) {
            Require(IsValidUtf8(property.value));
            for (const VCardParameter& parameter : property.parameters)
                Require(IsValidUtf8(parameter.value));
        }
        VCardContact contact = ContactOfCard(card);
        if (contact.birthday != VCardContact::Birthday::Complete || contact.record.FName.empty())
            continue;
        TPersonInfoRecord checked = contact.record;
        Require(FinishRecord(checked));
        CheckRoundTrip(contact.record);
    }
    return 0;
}
