#pragma once
// Layout aids of ring templates; they run during play as in the editor.
//  - FruitGenerator pins child i to local position Pos[i] every frame (children beyond Pos, or entries
//    beyond the children, are left alone).
//  - StorePos, at start, fills the FruitGenerator on its object with its children's local positions, so
//    the two together keep a ring's slots where they were when the ring started.
//  - ExecuteInEdit lays child rings out in a row every frame: child i (from 1) goes to world
//    (x of child i − 1 − 5, 1.8, 0) and is named "FruitContainer" followed by i; child 0 stays put.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/math.hpp"

namespace orchard {

class FruitGenerator : public Component {
 public:
  std::vector<Vec3> Pos;

  void VisitFields(FieldVisitor& v) override { v.field("Pos", Pos); }
  void Update() override;
};

class StorePos : public Component {
 public:
  ComponentRef<FruitGenerator> fg;

  void VisitFields(FieldVisitor& v) override { v.field("fg", fg); }
  void Start() override;
};

class ExecuteInEdit : public Component {
 public:
  void Update() override;
};

}  // namespace orchard
