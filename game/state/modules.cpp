/*
 * Resets and lists the static fields of Modules by expanding the field list in its header, so a
 * field added there is covered here too. Dump() goes through a small view object that forwards to
 * VisitRecord.
 */
#include "game/state/modules.hpp"

#include "platform/core/field_dump.hpp"

namespace orchard {

namespace {

// DumpFields reads records through a VisitFields member.
struct RecordView {
  void VisitFields(FieldVisitor& visitor) { Modules::VisitRecord(visitor); }
};

}  // namespace

// This also brings back the non-empty start links, so an offline run must call UseScoreServer
// again afterwards.
void Modules::RestoreStartValues() {
#define MODULES_RESTORE_FIELD(type, name, start) name = start;
  MODULES_RECORD_FIELDS(MODULES_RESTORE_FIELD)
#undef MODULES_RESTORE_FIELD
  imageAvatar.reset();
}

void Modules::VisitRecord(FieldVisitor& visitor) {
#define MODULES_VISIT_FIELD(type, name, start) visitor.field(#name, name);
  MODULES_RECORD_FIELDS(MODULES_VISIT_FIELD)
#undef MODULES_VISIT_FIELD
}

nlohmann::json Modules::Dump() {
  RecordView view;
  return DumpFields(view);
}

}  // namespace orchard
