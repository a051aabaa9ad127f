/*
 * Exports every table record as an electronic business card file. The command asks for a save name
 * proposed from today's date, appends .vcf when it is missing and asks before overwriting. It then
 * hands the whole table to the shared all-records export and shows that export's message.
 */
#include "ContactFileCommands.h"

#include "ErrorText.h"
#include "TDM1.h"
#include "TableExport.h"
#include "UserDialogs.h"

#include <filesystem>

namespace tessaly {

std::string ProposedVCardName(const Moment& now) {
    return ShortDateText(now.year, now.month, now.day) + "所有生日记录.vcf";
}

void ExportVCardCommand(CommandContext& c) {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.filter = kVCardFilters;
    request.filterIndex = 1;
    request.initialDir = c.startFolder;
    request.initialName = ProposedVCardName(c.now);
    request.confirmOverwrite = false; // asked below, once the extension is settled
    const auto choice = c.ui.ChooseFile(request);
    if (!choice) return;
    std::string fileName = choice->path;
    // The ending is compared without case, so "a.VCF" is kept and "a.txt" becomes "a.txt.vcf".
    if (!EndsWithNoCase(fileName, ".vcf")) fileName += ".vcf";
    std::error_code ec;
    // An existence check that fails sets ec and returns false, so no overwrite question is asked.
    if (std::filesystem::exists(fileName, ec) &&
        c.ui.Confirm(kOverwriteQuestion) != DialogButton::Yes)
        return;
    std::string message;
    long long rows = 0;
    try {
        // The message is shown only for a true result; a read error thrown from the table is
        // caught below.
        if (interchange::ExportAllRecords(c.dm, fileName, interchange::FileKind::VCard, message,
                                          rows))
            c.ui.ShowInformation(message);
    } catch (const std::exception& e) {
        c.ui.ShowInformation("读取生日记录失败：\r" + store::DescribeError(e));
    }
}

} // namespace tessaly
