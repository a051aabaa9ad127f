#include "RecordSummary.h"

#include "PersonRecord.h"
#include "lunar_helpers.h"

namespace tessaly {

std::string RecordSummaryText(const store::TPersonInfoRecord& r) {
    std::string text = r.FGregorian ? "阳历 " : "农历 ";
    // A leap lunar month is stored negated and shown as everywhere else: "闰4月".
    const bool leap = !r.FGregorian && r.BMonth.starts_with('-');
    const std::string month = leap ? std::string(kLeapMark) + r.BMonth.substr(1) : r.BMonth;
    text += r.BYear + "年" + month + "月" + r.BDay + "日，";
    text += " 电话:" + (r.TelNum1.empty() ? std::string("(空)") : r.TelNum1);
    if (!r.cardnum.empty()) text += " 卡号:" + r.cardnum;
    if (!r.accountvalue.empty() && r.accountvalue != "0") text += " 积分:" + r.accountvalue;
    return text + "\r\n备注：" + r.FCaption;
}

} // namespace tessaly
