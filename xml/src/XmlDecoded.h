// Decoded form of a stored XML text, shared by the document model and the writer.
#pragma once

#include <string>

namespace XmlDetail {

// The text with its character references resolved; empty for a null pointer.
std::string Decoded(const char* psz);

} // namespace XmlDetail
