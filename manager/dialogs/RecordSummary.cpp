#include "RecordSummary.h"

#include "PersonRecord.h"

namespace tessaly {

std::string RecordSummaryText(const store::TPersonInfoRecord& r) {
    std::string text = r.FGregorian ? "阳历 " : "农历 ";
    text += r.BYear + "年" + r.BMonth + "月" + r.BDay + "日，";
    text += " 电话:" + (r.TelNum1.empty() ? std::string("(空)") : r.TelNum1);
    if (!r.cardnum.empty()) text += " 卡号:" + r.cardnum;
    if (!r.accountvalue.empty() && r.accountvalue != "0") text += " 积分:" + r.accountvalue;
    return text + "\r\n备注：" + r.FCaption;
}

} // namespace tessaly
