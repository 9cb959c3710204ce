#pragma once
// What a data folder holds: the save file's six values and the preference store's records.
#include <map>
#include <string>
#include <vector>

namespace killtest {

struct DataState {
  // The save file as `tumbix save show` prints it, or "missing".
  std::string save = "missing";
  bool prefsFile = false;  // prefs.sqlite exists
  std::map<std::string, int> prefs;
  // Whatever could not be read, one line each: a save file that does not decode, a preference
  // store that fails its integrity check, files that the game kept aside.
  std::vector<std::string> errors;
};

// Reads `dir` with the app's own reader (`APP save show`) and SQLite.
DataState readDataState(const std::string& app, const std::string& dir);

// The preference store's records, read with SQLite; false with `error` set when it cannot.
bool readPrefs(const std::string& path, std::map<std::string, int>& out, std::string& error);

}  // namespace killtest
