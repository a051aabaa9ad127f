#include "SortOrder.h"

#include "FieldValue.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uscript.h>

#include <cstdint>
#include <memory>

namespace tessaly::store {

namespace {

// Windows' Chinese sort put Latin letters before Chinese characters; ICU's Chinese collation puts
// them after, so Latin is moved to the front. Compare calls on one collator are thread-safe.
std::unique_ptr<icu::Collator> OpenChineseCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale::getChinese(), status));
    if (U_FAILURE(status)) return nullptr;
    const int32_t order[] = {USCRIPT_LATIN, USCRIPT_HAN};
    collator->setReorderCodes(order, 2, status);
    return U_FAILURE(status) ? nullptr : std::move(collator);
}

const icu::Collator* ChineseCollator() {
    static const std::unique_ptr<icu::Collator> collator = OpenChineseCollator();
    return collator.get();
}

int Sign(int c) {
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Months 1-12 at even places, each leap month at the odd place after its regular month.
std::int64_t MonthPlace(std::int64_t month) {
    return month < 0 ? -month * 2 + 1 : month * 2;
}

} // namespace

int CompareTexts(std::string_view a, std::string_view b) {
    // Without ICU's data (a broken installation) the bytes still give a stable order.
    if (const icu::Collator* collator = ChineseCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = collator->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return Sign(a.compare(b));
}

void AppendTextSortKey(std::string_view text, std::string& keys) {
    const icu::Collator* collator = ChineseCollator();
    if (!collator) return;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const std::size_t start = keys.size();
    std::size_t room = 64;
    for (;;) {
        keys.resize(start + room);
        const int32_t length = collator->getSortKey(
            unicode, reinterpret_cast<uint8_t*>(keys.data() + start), static_cast<int32_t>(room));
        if (length <= 0) {
            keys.resize(start);
            return;
        }
        if (static_cast<std::size_t>(length) <= room) {
            // The key's closing zero byte is left out: it orders nothing.
            keys.resize(start + static_cast<std::size_t>(length) - 1);
            return;
        }
        room = static_cast<std::size_t>(length);
    }
}

int CompareForSort(const SqlValue& a, const SqlValue& b, SortKind kind) {
    return CompareForSort(ViewOf(a), ViewOf(b), kind);
}

int CompareForSort(const SqlValueView& a, const SqlValueView& b, SortKind kind) {
    const auto* x = std::get_if<std::int64_t>(&a);
    const auto* y = std::get_if<std::int64_t>(&b);
    if (x && y && kind == SortKind::StoredMonth) {
        const std::int64_t p = MonthPlace(*x), q = MonthPlace(*y);
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    const auto* s = std::get_if<std::string_view>(&a);
    const auto* t = std::get_if<std::string_view>(&b);
    if (s && t) return CompareTexts(*s, *t);
    return CompareValues(a, b);
}

} // namespace tessaly::store
