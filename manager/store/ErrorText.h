// The user reads Chinese: engine and system errors are told in a Chinese sentence, with the
// original text kept in brackets for whoever has to look into it.
#pragma once

#include <exception>
#include <string>
#include <system_error>

namespace tessaly::store {

class SqlError;

std::string DescribeSqlError(const SqlError& error);
std::string DescribeSystemError(const std::error_code& error);
// Either of the above for the errors they know; the text of any other error.
std::string DescribeError(const std::exception& error);

} // namespace tessaly::store
