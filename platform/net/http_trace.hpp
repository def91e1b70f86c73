#pragma once
// The "http" trace line of each kind of request, as every HttpClient adapter writes it when it sends one.

#include <string>
#include <vector>

#include "platform/net/http_client.hpp"

namespace orchard {

// Each does nothing when `trace` is null.
void TraceFormPost(Trace* trace, const std::string& url, const std::vector<FormField>& fields);
void TraceJsonPost(Trace* trace, const std::string& url, const std::string& body);
void TraceFilePost(Trace* trace, const std::string& url, const UploadFile& file);
void TraceGet(Trace* trace, const std::string& url);

}  // namespace orchard
