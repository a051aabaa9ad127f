/*
 * Turns a failed WebDAV exchange into a DavError whose kind callers can test and whose message is
 * shown as it stands. StatusError maps the HTTP status the server answered with, and TransferError
 * maps a curl failure that came before any answer. Each message names the address concerned, and
 * certificate failures get a translated phrase ahead of curl's own words.
 */
#include "sync/DavError.h"

#include <curl/curl.h>

#include <array>
#include <string_view>

namespace tessaly::sync {

namespace {

std::string WithStatus(const std::string& text, long status) {
    // The status follows the sentence in full-width parentheses, ending in "（HTTP 404）" for a 404.
    return text + "（HTTP " + std::to_string(status) + "）";
}

// curl's words for the certificate problems users meet, in Chinese; curl's own text follows.
std::string CertificateProblem(const std::string& detail) {
    struct Known {
        std::string_view words;
        std::string_view chinese;
    };
    // Order matters because the first entry found in the text wins: the phrase about a self-signed
    // certificate in the chain must come before the shorter phrase it contains. Both spellings of
    // self-signed are matched.
    static constexpr std::array known{
        Known{"self-signed certificate in certificate chain", "证书链中有自签名的证书"},
        Known{"self-signed certificate", "证书是自签名的"},
        Known{"self signed certificate", "证书是自签名的"},
        Known{"certificate has expired", "证书已过期"},
        Known{"certificate is not yet valid", "证书尚未生效"},
        Known{"unable to get local issuer certificate", "证书的签发者不受信任"},
        Known{"no alternative certificate subject name matches", "证书上的名字与服务器地址不符"},
        Known{"does not match target host name", "证书上的名字与服务器地址不符"},
        Known{"certificate revoked", "证书已被吊销"},
    };
    for (const Known& k : known)
        if (detail.find(k.words) != std::string::npos) return std::string(k.chinese);
    // Wording not listed here gets this general phrase, and TransferError still appends curl's own
    // text after it.
    return "证书未通过验证";
}

} // namespace

DavError StatusError(long status, const std::string& url) {
    using Kind = DavError::Kind;
    switch (status) {
    case 401:
        return {Kind::Unauthorized, status, WithStatus("服务器拒绝登录：用户名或密码不对", status)};
    case 403:
        return {Kind::Forbidden, status, WithStatus("服务器不允许这个用户访问 " + url, status)};
    case 404:
        return {Kind::NotFound, status, WithStatus("服务器上没有这个地址：" + url, status)};
    // 412 is the answer to a failed If-Match or If-None-Match precondition, so the user is told to
    // sync again.
    case 412:
        return {Kind::Changed, status,
                WithStatus("服务器上的内容刚被别的程序改过：" + url + "，请再同步一次", status)};
    default:
        return {Kind::Refused, status, WithStatus("服务器拒绝了请求：" + url, status)};
    }
}

DavError TransferError(int code, const std::string& detail, const std::string& url,
                       long timeoutSeconds) {
    using Kind = DavError::Kind;
    // curl's error buffer can be empty, and then curl's generic text for the code is used instead.
    const std::string why =
        detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(code)) : detail;
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return {Kind::Certificate, 0,
                "服务器的证书有问题，没有连接：" + CertificateProblem(why) + "（" + why + "）"};
    case CURLE_OPERATION_TIMEDOUT:
        return {Kind::Timeout, 0,
                "服务器在 " + std::to_string(timeoutSeconds) + " 秒内没有回答：" + url};
    case CURLE_COULDNT_RESOLVE_HOST:
        return {Kind::Connection, 0, "找不到服务器：" + url + "（" + why + "）"};
    case CURLE_COULDNT_CONNECT:
        return {Kind::Connection, 0, "无法连接服务器：" + url + "（" + why + "）"};
    case CURLE_SSL_CONNECT_ERROR:
        return {Kind::Connection, 0, "无法与服务器建立加密连接：" + url + "（" + why + "）"};
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return {Kind::Connection, 0, "不是 http 或 https 地址：" + url};
    default:
        return {Kind::Connection, 0, "与服务器通信失败：" + url + "（" + why + "）"};
    }
}

} // namespace tessaly::sync
