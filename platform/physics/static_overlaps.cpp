// Trigger contacts between colliders Box2D never pairs: neither on a dynamic body (kinematic bodies and
// static shapes moved by their transforms). Checked for the shapes that moved or were built in this step.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/physics/physics_state.hpp"

namespace orchard {
namespace {

class Candidates final : public b2QueryCallback {
 public:
  explicit Candidates(std::vector<b2Fixture*>& found) : found_(found) {}
  bool ReportFixture(b2Fixture* fixture) override {
    found_.push_back(fixture);
    return true;
  }

 private:
  std::vector<b2Fixture*>& found_;
};

ColliderRecord& ColliderOf(b2Fixture& fixture) {
  return *reinterpret_cast<ColliderRecord*>(fixture.GetUserData().pointer);
}

}  // namespace

void PhysicsState::FindStaticOverlaps() {
  std::vector<b2Fixture*> candidates;
  std::vector<uint64_t> touching;
  for (auto& owned : colliders_) {
    ColliderRecord& record = *owned;
    if (!record.fixture) continue;
    const b2Body& body = *record.fixture->GetBody();
    if (body.GetType() == b2_dynamicBody || !body.IsEnabled()) continue;
    if (!record.moved && body.GetType() != b2_kinematicBody) continue;

    candidates.clear();
    touching.clear();
    Candidates query(candidates);
    world_.QueryAABB(&query, record.fixture->GetAABB(0));
    for (b2Fixture* other : candidates) {
      const b2Body& otherBody = *other->GetBody();
      ColliderRecord& otherRecord = ColliderOf(*other);
      if (&otherBody == &body || otherBody.GetType() == b2_dynamicBody || otherRecord.object == record.object) continue;
      if (!record.fixture->IsSensor() && !other->IsSensor()) continue;
      if (!shouldTouch(record, otherRecord)) continue;
      if (!b2TestOverlap(record.fixture->GetShape(), 0, other->GetShape(), 0, body.GetTransform(),
                         otherBody.GetTransform()))
        continue;
      touching.push_back(otherRecord.fixtureSerial);
      std::pair<uint64_t, uint64_t> key = std::minmax(record.fixtureSerial, otherRecord.fixtureSerial);
      if (staticTouching_.insert(key).second) Record(record, otherRecord);
    }
    // Pairs of this shape that no longer overlap may begin again later.
    std::erase_if(staticTouching_, [&](const std::pair<uint64_t, uint64_t>& pair) {
      uint64_t partner;
      if (pair.first == record.fixtureSerial)
        partner = pair.second;
      else if (pair.second == record.fixtureSerial)
        partner = pair.first;
      else
        return false;
      return std::find(touching.begin(), touching.end(), partner) == touching.end();
    });
  }
}

}  // namespace orchard
