// Two runs with one seed give the same trace, event for event.

#include "platform/core/tests/runtime_fixture.hpp"

namespace orchard::core_test {
namespace {

// Throws clones to random places every 0.2 s and destroys each after a random delay.
class Spawner : public Component {
 public:
  // InvokeRepeating finds Spawn by this name, so the text here and in Start must match.
  static void Methods(MethodTable<Spawner>& m) { m.add("Spawn", &Spawner::Spawn); }
  void Start() override { InvokeRepeating("Spawn", 0.2f, 0.2f); }
  void Spawn() {
    // All draws come from the runtime's own generator, so the seed alone decides positions, names,
    // delays and log lines. Adding or reordering a draw shifts the ones after it.
    Random& random = runtime().random();
    GameObject* piece = Instantiate(piece_, {random.Range(-2.0f, 2.0f), random.Range(0, 5) * 1.0f, 0}, {});
    piece->name = "Piece" + std::to_string(random.Range(0, 9));
    Destroy(piece, random.Range(0.1f, 1.0f));
    if (random.Range(0, 3) == 0) runtime().log().Info("此处有广告");
  }
  void VisitFields(FieldVisitor& v) override { v.field("piece", piece_); }
  ObjectRef piece_;
};

std::vector<std::string> TraceOfARun(uint64_t seed) {
  RecordingSink sink;
  std::vector<std::string> lines;
  {
    // The inner block destroys the runtime before the events are read. The sink is declared
    // outside so that it outlives the runtime, and is detached first so that teardown adds nothing
    // to the trace.
    Runtime runtime(RuntimeOptions{seed, "assets"});
    runtime.log().SetEchoToStderr(false);
    runtime.trace().SetSink(&sink);
    runtime.registry().add<Spawner>("Spawner");
    GameObject* piece = runtime.scene().CreateObject("Piece");
    piece->SetActive(false);
    // The reference is set after the add, which is early enough because Start waits for the first
    // frame.
    runtime.scene().CreateObject("Spawner")->AddComponent<Spawner>()->piece_ = piece;
    // 600 frames are ten seconds. Start on frame 1 puts the first Spawn on frame 13, and one
    // follows per 12 frames, 49 calls in all.
    for (int frame = 0; frame < 600; ++frame) runtime.RunFrame(1.0 / 60);
    runtime.trace().SetSink(nullptr);
  }
  for (const TraceEvent& event : sink.events)
    lines.push_back(std::to_string(event.t) + " " + std::to_string(event.frame) + " " + event.kind + " " +
                    event.fields.dump());
  return lines;
}

TEST(Determinism, TwoRunsWithOneSeedGiveTheSameTrace) {
  std::vector<std::string> first = TraceOfARun(2024);
  std::vector<std::string> second = TraceOfARun(2024);
  // Two empty traces would also be equal, so a minimum length is required before comparing.
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(first, second);
  // Another seed must change the trace, which shows that the random draws really reach it.
  EXPECT_NE(first, TraceOfARun(2025));
}

}  // namespace
}  // namespace orchard::core_test
