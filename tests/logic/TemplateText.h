/*
 * Turns lists of state, node and transition names into the text of a template file. TemplateText
 * first collects all property rows and only then writes the type header, the row count and the
 * rows, because the count stands ahead of them. Each list becomes a row with its size, followed by
 * the rows of its items.
 */
#pragma once
// State-machine template files written in tests, from lists of names.
#include <string>
#include <tuple>
#include <vector>

namespace logic_test {

struct TemplateSpec {
  std::vector<std::string> states;
  // Belongs To, Type.
  std::vector<std::pair<std::string, std::string>> nodes;
  // Start, End, Checker.
  std::vector<std::tuple<std::string, std::string, std::string>> transitions;
  std::vector<std::tuple<std::string, std::string, std::string>> nodeTransitions;
};

inline std::string TemplateText(const TemplateSpec& t) {
  std::vector<std::string> rows;
  auto row = [&](const std::string& path, const std::string& value) {
    // A state list starting with START gives the row "StateMachine/List of states[0]" ;STRING
    // "START".
    rows.push_back("\"StateMachine/" + path + "\" ;" + value);
  };
  auto name = [](const std::string& n) { return "STRING \"" + n + "\""; };
  auto count = [](size_t n) { return "INT " + std::to_string(n); };
  // The size row is written for an empty list too, as INT 0.
  row("List of states[]", count(t.states.size()));
  for (size_t i = 0; i < t.states.size(); ++i) row("List of states[" + std::to_string(i) + "]", name(t.states[i]));
  row("List of state nodes[]", count(t.nodes.size()));
  for (size_t i = 0; i < t.nodes.size(); ++i) {
    const std::string at = "List of state nodes[" + std::to_string(i) + "]/";
    row(at + "Belongs To", name(t.nodes[i].first));
    row(at + "Type", name(t.nodes[i].second));
  }
  // Both kinds of transition have the same three fields, so one helper writes them under different
  // list names.
  auto triples = [&](const char* list, const auto& items) {
    row(std::string(list) + "[]", count(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string at = std::string(list) + "[" + std::to_string(i) + "]/";
      row(at + "Start", name(std::get<0>(items[i])));
      row(at + "End", name(std::get<1>(items[i])));
      row(at + "Checker", name(std::get<2>(items[i])));
    }
  };
  triples("List of transitions", t.transitions);
  triples("List of transition nodes", t.nodeTransitions);
  std::string text =
      "\n// New Types\n< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff "
      "VECTOR3:fff MODEL:s >\n";
  // A spec with START as its only entry has 5 rows: four sizes and one name.
  text += "\n[ Properties : " + std::to_string(rows.size()) + " ]\n{ Name:s Value:? }\n";
  for (const std::string& r : rows) text += "  " + r + "\n";
  return text;
}

}  // namespace logic_test
