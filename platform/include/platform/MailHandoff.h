// Handing a message with an attachment to the user's mail program (xdg-email), and the private
// temporary folders such attachments live in.
#pragma once

#include <string>

namespace tessaly::platform {

// The user's temporary folder ($TMPDIR, else /tmp) with a trailing '/'.
std::string GetTempDir();

// A new folder inside GetTempDir() that only the current user can enter, for one attachment;
// empty when it cannot be made. The mail program may read an attachment long after it was handed
// over (a compose window left open), so folders of earlier hand-offs are removed only once they
// are older than kMailFolderLifetimeSeconds, here at the next hand-off.
inline constexpr long kMailFolderLifetimeSeconds = 24 * 60 * 60;
std::string CreateMailAttachmentFolder();

// Removes a folder made by CreateMailAttachmentFolder with its contents.
void RemoveMailAttachmentFolder(const std::string& folder);

// Opens the mail program's compose window with subject, text and attachment filled in; empty
// arguments leave their part out. 0 when the mail program took the message; -1 when there is no
// mail hand-off (xdg-email missing, or no mail program found); any other number is xdg-email's
// failure code. A recipient is passed by address only, and xdg-email has no way to name a sender,
// so the mail program uses its own account.
int SendMailWithAttachment(const std::string& subject, const std::string& body,
                           const std::string& attachmentPath,
                           const std::string& recipientAddress = {},
                           const std::string& recipientName = {},
                           const std::string& senderAddress = {},
                           const std::string& senderName = {});

} // namespace tessaly::platform
