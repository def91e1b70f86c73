/*
 * Turns each kind of request into one TraceHttp call, passing form values whole but only the byte
 * counts of JSON bodies and file contents; a null trace skips it.
 */
#include "platform/net/http_trace.hpp"

#include <map>

#include "platform/trace/trace_events.hpp"

namespace orchard {

void TraceFormPost(Trace* trace, const std::string& url, const std::vector<FormField>& fields) {
  if (trace == nullptr) return;
  std::map<std::string, std::string> traced;
  // A repeated name keeps its last value: a=1 then a=2 is traced as a=2. The map also orders
  // fields by name, not as sent.
  for (const FormField& field : fields) traced[field.name] = field.value;
  TraceHttp(*trace, "POST", url, traced);
}

void TraceJsonPost(Trace* trace, const std::string& url, const std::string& body) {
  if (trace != nullptr) TraceHttp(*trace, "POST", url, {{"json", std::to_string(body.size()) + " bytes"}});
}

void TraceFilePost(Trace* trace, const std::string& url, const UploadFile& file) {
  if (trace != nullptr)
    TraceHttp(*trace, "POST", url,
              {{file.fieldName, file.fileName + " (" + std::to_string(file.content.size()) + " bytes)"}});
}

void TraceGet(Trace* trace, const std::string& url) {
  if (trace != nullptr) TraceHttp(*trace, "GET", url, {});
}

}  // namespace orchard
