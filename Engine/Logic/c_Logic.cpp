/*
 * Builds a component's state machine from a template and runs it one step per Update.
 * BuildStateMachine creates the machine, then runs four passes that turn the type numbers of the
 * template lists into objects and pointers, later passes looking up what earlier ones made. Update
 * works on those pointers and on request flags in the component, which it clears once the step has
 * read them. A record that cannot be built is left out, and the rest of the machine is still made.
 */
#include "Engine/Logic/c_Logic.h"

#include <string>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicKinds.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Logic/NodeTransition.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/Transition.h"
#include "Engine/Logic/s_Logic.h"

c_Logic::~c_Logic() {
  delete mStateMachine;
  mStateMachine = nullptr;
}

namespace {

// The last element whose type is `type`, or null.
template <typename T, typename TypeOf>
T* LastOfType(const std::vector<T*>& list, int32_t type, TypeOf typeOf) {
  // Searching from the back makes the latest duplicate win. With MOVEMENT listed twice, two states
  // are built, but transitions connect only to the second. BuildStates treats a repeated START the
  // same way, as the last one becomes current.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it && typeOf(**it) == type) return *it;
  }
  return nullptr;
}
int32_t StateTypeOf(const LogicState& s) { return s.mStateType; }
int32_t NodeTypeOf(const LogicStateNode& n) { return n.mNodeType; }

std::string TypeName(const property::enum_row* rows, size_t count, int32_t value) {
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].m_Value == value) return std::string(rows[i].m_Name);
  }
  // A value without a name is shown as its number, so a log line still identifies it.
  return std::to_string(value);
}
template <size_t N>
std::string TypeName(const property::enum_row (&rows)[N], int32_t value) {
  return TypeName(rows, N, value);
}

constexpr const char* kLandingSound = "PlayerJumpLanding.wav";

}  // namespace

void c_Logic::Update() {
  // The pointer is held across checkers and state callbacks, so none of them may rebuild or delete
  // this machine during the step.
  StateMachine* m = mStateMachine;
  if (!m || !m->mCurrentState) return;
  // Template order is priority: the scan stops at the first transition that fires, and later
  // checkers are not evaluated that frame.
  for (Transition* t : m->mTransitions) {
    LogicState* current = m->mCurrentState;
    // A transition into the current state is passed over before its checker runs, so a state
    // cannot re-enter itself and any side effect of that checker does not happen.
    if (!t || t->mToState == current) continue;
    if (t->mFromState && t->mFromState != current) continue;
    if (!t->mChecker || !t->mChecker()) continue;
    // OnExit runs while mCurrentState still names the old state, and OnEnter once it names the new
    // one, so code called from either sees the matching state.
    current->OnExit();
    m->mCurrentState = t->mToState;
    m->mCurrentState->OnEnter();
    break;
  }
  // Cleared after the scan, so all checkers evaluated in it see the same event. An event that no
  // transition used is dropped, not kept for the next frame.
  mChangeState = false;
  // mCurrentState is read again here, so a state entered above gets its first Update in the same
  // frame.
  m->mCurrentState->Update(g_Engine ? g_Engine->timer.dt : 0.0f);

  // These requests last for one step: they are cleared only after both the checkers and the
  // state's Update could read them. Without a machine or current state the early return leaves
  // them set.
  mInteract = false;
  mLightSwitchRequest = false;
  mChased = false;
  if (g_s_Input) {
    // Only the release is handled here; a movement flag stays set over the frames in between, as
    // long as nothing else clears it.
    if (g_s_Input->IsKeyReleased('W')) mInputForward = false;
    if (g_s_Input->IsKeyReleased('S')) mInputBack = false;
    if (g_s_Input->IsKeyReleased('A')) mInputLeft = false;
    if (g_s_Input->IsKeyReleased('D')) mInputRight = false;
  }
}

void c_Logic::SetGraphicsAnimation(int clip, bool once) {
  // The entity is looked up by id on each call, so no pointer is kept that could outlive it.
  Entity* entity = g_Engine ? g_Engine->factory.FindEntity(entityID) : nullptr;
  c_Graphics* graphics = entity ? entity->GetComponent<c_Graphics>() : nullptr;
  if (graphics) graphics->ChangeAnimations(static_cast<uint32_t>(clip), once);
}

bool c_Logic::IsEnemy() const {
  Entity* entity = g_Engine ? g_Engine->factory.FindEntity(entityID) : nullptr;
  return entity && entity->mTag == "Enemy";
}

bool c_Logic::IsLightSwitch() const {
  Entity* entity = g_Engine ? g_Engine->factory.FindEntity(entityID) : nullptr;
  return entity && entity->mTag == "LightSw";
}

void c_Logic::BuildStateMachine() {
  // The old machine goes first, so a rebuild leaks nothing, and the component has no machine if
  // one of the returns below is taken.
  delete mStateMachine;
  mStateMachine = nullptr;
  s_Logic* logic = g_s_Logic;
  if (!logic || logic->TemplateCount() == 0) return;

  int index = s_Logic::TemplateIndexOf(type);
  // Templates are counted from 0, so with 5 of them index 4 is the last valid one and index 5
  // falls back to template 0.
  if (index >= static_cast<int>(logic->TemplateCount())) {
    if (logic->FirstTime("index " + std::to_string(type))) {
      LogToEngine("Logic type %s wants state-machine template %d of %d: template 0 serves it\n",
                  TypeName(kLogicTypeNames, type).c_str(), index, static_cast<int>(logic->TemplateCount()));
    }
    index = 0;
  }
  // Stored after the fallback, so it names the template really used. This replaces a value read
  // from a file, and BuildTransitions needs it for its log lines.
  stateMachineID = index;
  mStateMachine = logic->CreateStateMachine(index);
  if (!mStateMachine) return;
  mStateMachine->mOwner = this;

  // These values overwrite what the properties set, such as mShadowEnergy. Types not listed keep
  // theirs, and so does a component whose machine could not be made.
  switch (static_cast<LOGIC_TYPES>(type)) {
    case LOGIC_TYPES::PLAYER:
      mShadowEnergy = 50.0f;
      break;
    case LOGIC_TYPES::ENEMY:
    case LOGIC_TYPES::PATROL:
      mViewAngle = 50.0f;
      mViewDistance = 30.0f;
      mShadowEnergy = 30.0f;
      break;
    case LOGIC_TYPES::WORKER:
      mViewAngle = 45.0f;
      mViewDistance = 30.0f;
      mShadowEnergy = 30.0f;
      break;
    default:
      break;
  }

  // The order matters: nodes are put into existing states, transitions need pointers to states,
  // and node transitions need pointers to nodes. A pass run too early would find nothing to
  // connect.
  BuildStates();
  BuildNodes();
  BuildTransitions();
  BuildNodeTransitions();

  bool listsStart = false;
  // The comparison binds tighter than the |=, so the flag stays true once any entry is START.
  // Without a START entry mCurrentState stays null and Update returns at once.
  for (int32_t v : mStateMachine->mStateTypes) listsStart |= v == static_cast<int32_t>(STATE_TYPE::START);
  if (!listsStart && logic->FirstTime("start " + std::to_string(index))) {
    LogToEngine("State-machine template %s of logic type %s has no START state: its machines never run\n",
                logic->TemplateName(index).c_str(), TypeName(kLogicTypeNames, type).c_str());
  }
}

void c_Logic::BuildStates() {
  StateMachine& m = *mStateMachine;
  for (int32_t v : m.mStateTypes) {
    // The bounds rely on the order of the enum: a state type added after BOSSPILLARS is skipped
    // without a log entry until the upper bound is moved.
    if (v <= static_cast<int32_t>(STATE_TYPE::NONE) || v > static_cast<int32_t>(STATE_TYPE::BOSSPILLARS) ||
        v == static_cast<int32_t>(STATE_TYPE::GENERIC)) {
      continue;
    }
    LogicState* state = NewState(v, this);
    if (!state) {
      if (g_s_Logic && g_s_Logic->FirstTime("state class " + std::to_string(v))) {
        LogToEngine("State type %s has no class yet: not built\n", TypeName(kStateTypeNames, v).c_str());
      }
      continue;
    }
    // Must be set before BuildTransitions, which finds states by this type and whose Transition
    // objects copy it.
    state->mStateType = v;
    m.mStateList.push_back(state);
    if (v == static_cast<int32_t>(STATE_TYPE::START)) m.mCurrentState = state;
    if (v == static_cast<int32_t>(STATE_TYPE::MOVEMENT) && g_s_Audio) g_s_Audio->LoadSound(kLandingSound);
  }
}

void c_Logic::BuildNodes() {
  StateMachine& m = *mStateMachine;
  for (const StateNodePrefab& p : m.mStateNodePrefabs) {
    // As with states, a node type added after BOSSSTUN is skipped silently until this bound is
    // moved.
    if (p.mType <= static_cast<int32_t>(NODE_TYPE::NONODE) || p.mType > static_cast<int32_t>(NODE_TYPE::BOSSSTUN)) {
      continue;
    }
    // States of the same type each get a node of their own, since a state's nodes hang on that
    // state alone.
    for (LogicState* s : m.mStateList) {
      if (!s || s->mStateType != p.mBelongsTo) continue;
      LogicStateNode* node = NewNode(p.mType, s->mParent);
      if (!node) {
        if (g_s_Logic && g_s_Logic->FirstTime("node class " + std::to_string(p.mType))) {
          LogToEngine("Node type %s has no class yet: not built\n", TypeName(kNodeTypeNames, p.mType).c_str());
        }
        // The class is missing for the node type, whichever state asks, so the other states are
        // not tried.
        break;
      }
      node->mActive = false;
      s->mNodes.push_back(node);
      // The start node is where the state's inner graph begins; a second STARTNODE record for the
      // same state would replace the first.
      if (p.mType == static_cast<int32_t>(NODE_TYPE::STARTNODE)) s->mCurrentNode = node;
    }
  }
}

void c_Logic::BuildTransitions() {
  StateMachine& m = *mStateMachine;
  for (size_t i = 0; i < m.mTransitionPrefabs.size(); ++i) {
    const TransitionPrefab& p = m.mTransitionPrefabs[i];
    // BuildStates makes no state of type NONE, so a Start of NONE gives null here, which Update
    // takes as leaving from any state.
    LogicState* from = LastOfType(m.mStateList, p.mStart, &StateTypeOf);
    LogicState* to = LastOfType(m.mStateList, p.mEnd, &StateTypeOf);
    if (!to) {
      // A state listed whose class has not landed is logged with its type;
      // a target the template never lists is a fault of the template.
      bool listed = false;
      // The v != 0 test keeps an End of 0 from counting as listed, even when the template lists a
      // 0, so such a target is still reported.
      for (int32_t v : m.mStateTypes) listed |= v == p.mEnd && v != 0;
      // The space keeps the keys distinct: template 1 with transition 12 and template 11 with
      // transition 2 would otherwise both end in 112.
      if (!listed && g_s_Logic && g_s_Logic->FirstTime("target " + std::to_string(stateMachineID) + " " +
                                                       std::to_string(i))) {
        LogToEngine("State-machine template %s: transition %d leads to %s, which it does not list: not built\n",
                    g_s_Logic->TemplateName(stateMachineID).c_str(), static_cast<int>(i),
                    TypeName(kStateTypeNames, p.mEnd).c_str());
      }
      continue;
    }
    // Only a Start of NONE leaves any state: a Start naming a state that was
    // not built would otherwise fire from every state.
    if (!from && p.mStart != static_cast<int32_t>(STATE_TYPE::NONE)) {
      bool listed = false;
      for (int32_t v : m.mStateTypes) listed |= v == p.mStart;
      if (!listed && g_s_Logic && g_s_Logic->FirstTime("source " + std::to_string(stateMachineID) + " " +
                                                       std::to_string(i))) {
        LogToEngine("State-machine template %s: transition %d leaves %s, which it does not list: not built\n",
                    g_s_Logic->TemplateName(stateMachineID).c_str(), static_cast<int>(i),
                    TypeName(kStateTypeNames, p.mStart).c_str());
      }
      continue;
    }
    // The checker copies the record, so it does not depend on the template list staying in place.
    // It keeps the component as a plain pointer, which holds because the component deletes the
    // machine, and the transitions with it, in its destructor.
    c_Logic* owner = this;
    m.mTransitions.push_back(new Transition(
        from, to, [p, owner] { return EvaluateTransitionChecker(p, owner); }, this, p.mChecker));
  }
}

void c_Logic::BuildNodeTransitions() {
  StateMachine& m = *mStateMachine;
  for (const TransitionNodePrefab& p : m.mTransitionNodePrefabs) {
    // The record names no state, so it is tried on each one. States that lack either node are
    // passed over without a log entry, as that is the normal case.
    for (LogicState* s : m.mStateList) {
      if (!s) continue;
      LogicStateNode* from = LastOfType(s->mNodes, p.mStart, &NodeTypeOf);
      LogicStateNode* to = LastOfType(s->mNodes, p.mEnd, &NodeTypeOf);
      if (!from || !to) continue;
      auto* n = new NodeTransition();
      n->mCheckID = p.mChecker;
      n->mToNode = to;
      n->mFromNode = from;
      n->mState = s;
      // With no function for the checker id, mChecker keeps the value NodeTransition gave it, and
      // the transition is still added.
      if (NodeChecker checker = NodeCheckerFor(p.mChecker)) n->mChecker = checker;
      s->mNodeTransitions.push_back(n);
    }
  }
}
// Lists the fields that can be set per entity. The view angle and distance are absent because
// BuildStateMachine sets them from the type.
const property::table& c_Logic::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Logic>("c_Logic",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Logic::mHealth>("mHealth"),
      Member<&c_Logic::mShadowEnergy>("mShadowEnergy"),
      Member<&c_Logic::stateMachineID>("stateMachineID"),
      Member<&c_Logic::mCamPanFinalPos>("mCamPanFinalPos"),
      Member<&c_Logic::mCamDoorPos>("mCamDoorPos"),
      Member<&c_Logic::mCamDoorOrientation>("mCamDoorOrientation"),
      Member<&c_Logic::patrolTime>("patrolTime"),
      Member<&c_Logic::idleTime>("idleTime"),
      Member<&c_Logic::moveSpeed>("moveSpeed"),
      Member<&c_Logic::numOfLocks>("numOfLocks"),
      Member<&c_Logic::doorToUnlock>("doorToUnlock"),
      Member<&c_Logic::mFinalRotationForLightSwitch>("mFinalRotationForLightSwitch"),
      property::Enum<&c_Logic::type, kLogicTypeNames>("Types"),
      // The machine's own table; property::empty while there is no machine,
      // so rows below it then set nothing.
      Member<&c_Logic::mStateMachine>("mStateMachine"));
  return table;
}
