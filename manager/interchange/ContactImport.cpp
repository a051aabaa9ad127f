/*
 * Imports vCard and standard CSV contents by reading every record into memory first, then merging
 * them all at once and showing one summary. KindOfContent chooses the reader from the first bytes.
 * Merge feeds a prepared vector to MergeRecords through a pull callback and turns its tally into
 * an ImportResult. ContactImportSummary builds the closing message, which lists by name the people
 * left out for want of a birthday or a birth year.
 */
#include "ContactImport.h"

#include "InterchangeTexts.h"
#include "StandardCsv.h"
#include "VCardContact.h"
#include "VCardReader.h"

namespace tessaly::interchange {

namespace {

// The list of names in a summary: all of them, as the user needs each to complete the record,
// but a very long list ends with how many it stands for, so that a message box stays usable.
constexpr std::size_t kListedNames = 200;

std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i)
        list += (i > 0 ? "、" : "") + names[i];
    // The count is the full total, not the remainder: 250 names give the first 200 joined by "、",
    // then "等250人".
    if (names.size() > kListedNames) list += "等" + std::to_string(names.size()) + "人";
    return list;
}

ImportResult Merge(store::TDM1& dm, const std::vector<store::TPersonInfoRecord>& records,
                   UserDialogs& ui, const ImportProgress& progress, long long recordsPerCommit,
                   MergeTally& tally) {
    // Index of the next record to hand out, shared by both callbacks, so progress reports how many
    // records have been handed to the merge.
    std::size_t next = 0;
    tally = MergeRecords(
        dm,
        [&](store::TPersonInfoRecord& record) {
            // Returning false once the vector is used up ends the merge's reading.
            if (next == records.size()) return false;
            record = records[next++];
            return true;
        },
        ui, [&] { return !progress || progress(next, records.size()); }, recordsPerCommit);
    ImportResult result;
    // Only added and replaced records count as stored; skipped and identical ones do not.
    result.stored = tally.added + tally.replaced;
    result.end = tally.stopped ? ImportResult::End::Stopped : ImportResult::End::Finished;
    return result;
}

} // namespace

ContentKind KindOfContent(std::string_view head) {
    // vCard is tested before the standard CSV, and anything that is neither is left to the
    // extension to tell apart.
    if (LooksLikeVCard(head)) return ContentKind::VCard;
    if (LooksLikeStandardCsv(head)) return ContentKind::StandardCsv;
    return ContentKind::RecordFile;
}

std::string ContactImportSummary(const MergeTally& tally,
                                 const std::vector<std::string>& noBirthday,
                                 const std::vector<std::string>& noYear, long long nameless) {
    // Identical records are counted among the skipped: 2 skipped and 3 identical read "跳过5人" with
    // "其中3人" added after it.
    std::string text = "导入完成！新增" + std::to_string(tally.added) + "人，替换" +
                       std::to_string(tally.replaced) + "人，跳过" +
                       std::to_string(tally.skipped + tally.identical) + "人";
    if (tally.identical > 0)
        text += "（其中" + std::to_string(tally.identical) + "人已有相同的记录）";
    if (tally.stopped) text += "\r导入被中止，后面的记录没有导入。";
    // Each list starts after a blank line ("\r\r") so the sections stand apart in the message box.
    if (!noBirthday.empty())
        text += "\r\r以下" + std::to_string(noBirthday.size()) +
                "人没有生日或生日无法识别，未导入：\r" + NameList(noBirthday);
    if (!noYear.empty())
        text += "\r\r以下" + std::to_string(noYear.size()) +
                "人的生日没有出生年份，未导入（请补上出生年份后再导入）：\r" + NameList(noYear);
    if (nameless > 0) text += "\r\r有" + std::to_string(nameless) + "张名片没有姓名，未导入。";
    return text;
}

ImportResult ImportVCards(store::TDM1& dm, std::string_view bytes, UserDialogs& ui,
                          const std::function<void()>& refreshList, const ImportProgress& progress,
                          long long recordsPerCommit) {
    std::vector<store::TPersonInfoRecord> records;
    std::vector<std::string> noBirthday, noYear;
    long long nameless = 0;
    // Cards without a name can only be counted, since there is nothing to list them by.
    for (const VCard& card : ReadVCards(bytes)) {
        VCardContact contact = ContactOfCard(card);
        if (contact.record.FName.empty()) {
            ++nameless;
            continue;
        }
        // Only cards with a complete birthday are merged; the others are collected by name for the
        // summary.
        switch (contact.birthday) {
        case VCardContact::Birthday::Complete:
            records.push_back(std::move(contact.record));
            break;
        case VCardContact::Birthday::NoYear:
            noYear.push_back(contact.record.FName);
            break;
        case VCardContact::Birthday::None:
            noBirthday.push_back(contact.record.FName);
            break;
        }
    }
    MergeTally tally;
    ImportResult result;
    // With nothing to merge, Merge is skipped, but the summary below is still shown with the
    // default tally.
    if (!records.empty()) result = Merge(dm, records, ui, progress, recordsPerCommit, tally);
    // The list is refreshed only when the table actually changed.
    if (result.stored > 0 && refreshList) refreshList();
    ui.ShowInformation(ContactImportSummary(tally, noBirthday, noYear, nameless));
    return result;
}

ImportResult ImportStandardCsv(store::TDM1& dm, std::string_view bytes, UserDialogs& ui,
                               const std::function<void()>& refreshList,
                               const ImportProgress& progress, long long recordsPerCommit) {
    StandardCsvReader reader(bytes);
    std::vector<store::TPersonInfoRecord> records;
    store::TPersonInfoRecord record;
    StandardCsvReader::Step step;
    // Reads every row before merging, so a bad row found late still stops the import before
    // anything is stored.
    while ((step = reader.Next(record)) == StandardCsvReader::Step::Record)
        records.push_back(record);
    ImportResult result;
    // A bad row refuses the whole file and names that row instead of showing a summary.
    if (step == StandardCsvReader::Step::BadRow) {
        result.end = ImportResult::End::Refused;
        ui.ShowInformation(texts::BadLine(reader.BadRow()));
        return result;
    }
    MergeTally tally;
    if (!records.empty()) result = Merge(dm, records, ui, progress, recordsPerCommit, tally);
    if (result.stored > 0 && refreshList) refreshList();
    // A CSV row is either read or refused, so there are no name lists or nameless count to report.
    ui.ShowInformation(ContactImportSummary(tally, {}, {}, 0));
    return result;
}

} // namespace tessaly::interchange
