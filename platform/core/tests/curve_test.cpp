/*
 * Checks at compile time that a component can be written against the engine header alone, without
 * the shared test fixture. Probe uses methods by name, timed calls, coroutines, lookups and a
 * visitor over many kinds of field, and the one test mentions it in code that is compiled but not
 * run. A pass therefore means that the templates accept these types, and says nothing about how
 * they behave.
 */
#include "platform/core/engine.hpp"

#include <gtest/gtest.h>

namespace {
using namespace orchard;
struct Sprite {
  static constexpr const char* assetKind = "sprite";
};
struct Rec {
  int32_t index = 0;
  ObjectRef boxShow;
  void VisitFields(FieldVisitor& v) {
    v.field("index", index);
    v.field("boxShow", boxShow);
  }
};
enum class Kind { A, B };
class Probe : public Component {
 public:
  static void Methods(MethodTable<Probe>& m) {
    m.add("Inst", &Probe::Inst);
    m.add("Say", &Probe::Say);
  }
  void Inst() {
    Instantiate(gameObject(), Vec3{0, -2.5f, 0}, Vec3{});
    Invoke("Inst", 0.2f);
    auto* p = FindObjectOfType<Probe>();
    (void)p;
    Destroy(gameObject(), 1.5f);
    StartCoroutine(Run());
  }
  void Say(const std::string&) {}
  Routine Run() {
    co_await WaitForSeconds{0.5f};
    co_await NextFrame{};
    co_await WaitUntil{[] { return true; }};
  }
  void VisitFields(FieldVisitor& v) override {
    v.field("a", a, FieldFlag::Private);
    v.field("recs", recs);
    v.field("sprite", sprite);
    v.field("sprites", sprites);
    v.field("other", other);
    v.field("kind", kind);
    v.field("curve", curve);
    v.field("ints", ints);
  }
  bool a = false;
  std::vector<Rec> recs;
  AssetRef<Sprite> sprite;
  std::vector<AssetRef<Sprite>> sprites;
  ComponentRef<Probe> other;
  Kind kind = Kind::A;
  Curve curve;
  std::vector<int32_t> ints;
};
}  // namespace

TEST(HeadersCompile, Placeholder) {
  // Naming Probe in these calls makes the compiler instantiate registration, creation, lookup and
  // field dumping for it. The lambda is not called, so no Runtime is needed.
  auto f = [](Runtime& r) {
    r.registry().add<Probe>("Probe");
    r.scene().CreateObject("x")->AddComponent<Probe>();
    (void)DumpFields(*r.scene().FindObjectOfType<Probe>());
  };
  (void)f;
  SUCCEED();
}
