/*
 * Hands the path to rt::md5HexOfFile and returns its digest text unchanged.
 */
#include "im/core/tcp/Md5Util.h"

#include "platform/runtime/crypto/Digest.h"

std::string Md5Util::encodeMd5(const std::filesystem::path& path) { return rt::md5HexOfFile(path, true); }
