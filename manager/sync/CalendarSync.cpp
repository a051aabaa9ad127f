/*
 * Brings one CalDAV calendar to hold exactly the given events among the objects whose names carry
 * the own prefix. SyncCalendar lists the collection and compares each wanted event with the state
 * file of what was last sent and with the ETags just listed. It then creates, replaces or skips
 * each event, and deletes our objects that are no longer wanted. The state is rewritten at the
 * end, or after a failure, so work already done is not repeated.
 */
#include "sync/CalendarSync.h"

#include "sync/SyncState.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace tessaly::sync {

namespace {

constexpr char kCalendarType[] = "text/calendar; charset=utf-8";

bool SafeNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// The server refused one event: the message names the person and keeps the server's status.
DavError PersonError(const DavError& e, const SyncEvent& event) {
    // A Changed error means a conditional request found the object altered; the user is asked to
    // sync again.
    if (e.kind() == DavError::Kind::Changed)
        return DavError(e.kind(), e.status(),
                        event.person + " 的生日在服务器上刚被别的程序改过，请再同步一次（HTTP " +
                            std::to_string(e.status()) + "）");
    // A transfer error (status 0) or a login refusal already says what is wrong and is passed on
    // unchanged.
    if (e.status() == 0 || e.kind() == DavError::Kind::Unauthorized) return e;
    return DavError(e.kind(), e.status(),
                    "服务器不接受 " + event.person + " 的生日（HTTP " + std::to_string(e.status()) +
                        "）");
}

} // namespace

std::string EventResourceName(const std::string& uid) {
    // Example: UID "abc-1" gives "tessaly-abc-1.ics"; an empty UID, or one holding '@' or '/',
    // goes through the digest instead.
    const bool plain = !uid.empty() && std::all_of(uid.begin(), uid.end(),
                                                   [](unsigned char c) { return SafeNameChar(c); });
    // A UID with other characters gets a name of its digest: the same UID, the same name.
    return kOwnResourcePrefix + (plain ? uid : ContentDigest(uid)) + ".ics";
}

SyncCounts SyncCalendar(DavClient& client, const std::vector<SyncEvent>& events,
                        const std::string& statePath, const SyncProgress& progress) {
    // The collection's text goes with the state on load and save, and names the calendar in the
    // not-found message.
    const std::string address = client.Collection().Text();
    std::vector<DavResource> listed;
    try {
        listed = client.List();
    } catch (const DavError& e) {
        if (e.kind() != DavError::Kind::NotFound) throw;
        throw DavError(e.kind(), e.status(),
                       "服务器上没有这个日历：" + address + "（HTTP " + std::to_string(e.status()) +
                           "）");
    }
    // Objects without the prefix belong to others and are never touched.
    std::map<std::string, DavResource> ours; // by resource name
    for (DavResource& r : listed)
        if (!r.collection && ResourceName(r.href).starts_with(kOwnResourcePrefix))
            ours.emplace(ResourceName(r.href), std::move(r));

    const SyncState before = LoadSyncState(statePath, address);
    SyncState after;
    SyncCounts counts;
    std::set<std::string> wanted;
    // A state that cannot be saved does not fail the sync; a nonzero result from SaveSyncState is
    // reported through stateProblem instead.
    const auto remember = [&] {
        if (const int error = SaveSyncState(statePath, address, after))
            counts.stateProblem = "同步状态未能保存到 " + statePath + "（" + std::strerror(error) +
                                  "），下次同步会重新上传全部生日";
    };

    std::size_t done = 0;
    std::size_t total = events.size();
    try {
        for (const SyncEvent& event : events) {
            const std::string name = EventResourceName(event.uid);
            if (!wanted.insert(name).second) continue; // the same event twice: put once
            const std::string digest = ContentDigest(event.content);
            const auto onServer = ours.find(name);
            const auto sent = before.objects.find(name);
            try {
                // An event not on the server is created with If-None-Match, whatever the state
                // says.
                if (onServer == ours.end()) {
                    after.objects[name] = {
                        client.Create(client.MemberUrl(name), event.calendar, kCalendarType),
                        digest};
                    ++counts.created;
                } else if (sent != before.objects.end() && sent->second.digest == digest &&
                           !onServer->second.etag.empty() &&
                           sent->second.etag == onServer->second.etag) {
                    // Reached only when the content digest matches what was last sent, and the
                    // server's ETag is non-empty and still the one recorded then.
                    after.objects[name] = sent->second;
                    ++counts.unchanged;
                } else {
                    // Changed here, or changed on the server since (a phone edited it): ours wins.
                    after.objects[name] = {
                        client.Replace(ResolveHref(client.Collection(), onServer->second.href),
                                       onServer->second.etag, event.calendar, kCalendarType),
                        digest};
                    ++counts.replaced;
                }
            } catch (const DavError& e) {
                throw PersonError(e, event);
            }
            if (progress) progress(++done, total);
        }
        std::vector<const DavResource*> unwanted;
        for (const auto& [name, resource] : ours)
            if (!wanted.contains(name)) unwanted.push_back(&resource);
        // Deletions extend the total: 3 events and 2 unwanted objects report 1 to 3 of 3, then 4
        // of 5 and 5 of 5.
        total += unwanted.size();
        for (const DavResource* r : unwanted) {
            client.Delete(ResolveHref(client.Collection(), r->href), r->etag);
            ++counts.deleted;
            if (progress) progress(++done, total);
        }
    } catch (const DavError&) {
        remember(); // what was put so far need not go again
        throw;
    }

    // A server that gave no ETag on a PUT tells it in a new listing.
    const bool etagMissing = std::any_of(after.objects.begin(), after.objects.end(),
                                         [](const auto& o) { return o.second.etag.empty(); });
    // Only names already in the new state take ETags from the listing; other listed objects are
    // ignored.
    if (etagMissing)
        for (const DavResource& r : client.List())
            if (auto o = after.objects.find(ResourceName(r.href)); o != after.objects.end())
                o->second.etag = r.etag;
    remember();
    return counts;
}

std::string CountsText(const SyncCounts& counts) {
    std::string text = "新增 " + std::to_string(counts.created) + " 个，更新 " +
                       std::to_string(counts.replaced) + " 个，删除 " +
                       std::to_string(counts.deleted) + " 个，未变 " +
                       std::to_string(counts.unchanged) + " 个";
    // The state problem goes on its own line after the counts.
    if (!counts.stateProblem.empty()) text += "\n" + counts.stateProblem;
    return text;
}

} // namespace tessaly::sync
