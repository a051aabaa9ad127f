// The one-paragraph summary of a birthday record that the duplicate-record question shows for the
// stored and the incoming record.
#pragma once

#include <string>

namespace tessaly {

namespace store {
struct TPersonInfoRecord;
}

// "阳历 1990年5月3日， 电话:13800000000 卡号:A1 积分:20\r\n备注：..." with the texts as they stand
// in the record (a leap lunar month keeps its minus sign); the card number only when there is
// one, the points only when they are neither empty nor "0", "(空)" for an empty phone.
std::string RecordSummaryText(const store::TPersonInfoRecord& record);

} // namespace tessaly
