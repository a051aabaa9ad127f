// Reads the cards of a vCard file (versions 2.1, 3.0 and 4.0) into their properties: lines
// unfolded, quoted-printable values of 2.1 joined and decoded, and every value turned into UTF-8
// text from the file's encoding (UTF-8 or GB18030) or from the property's CHARSET. What a
// property means is read elsewhere (VCardContact).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaly::interchange {

struct VCardParameter {
    std::string name; // upper case; TYPE for the bare types of 2.1 ("TEL;CELL")
    std::string value;
};

struct VCardProperty {
    std::string name; // upper case, without its group ("item1.TEL" is TEL)
    std::vector<VCardParameter> parameters;
    std::string value; // valid UTF-8; backslash escapes are left for the reader of the value

    // The value of the first parameter of that name (upper case), empty when there is none.
    std::string Parameter(std::string_view name) const;
    // True when a TYPE parameter lists `type` (upper case), in any letter case.
    bool HasType(std::string_view type) const;
};

struct VCard {
    std::vector<VCardProperty> properties;
};

// Every card between BEGIN:VCARD and END:VCARD (a last card without its END included); lines
// outside cards and the properties of cards nested in a card are left out. Never fails: bytes that
// are no text in any encoding the file may have become U+FFFD.
std::vector<VCard> ReadVCards(std::string_view bytes);

// True when the text begins, after a byte-order mark and blank lines, with BEGIN:VCARD.
bool LooksLikeVCard(std::string_view head);

} // namespace tessaly::interchange
