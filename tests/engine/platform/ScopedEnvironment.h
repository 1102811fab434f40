/*
 * Set remembers what a variable held before its first change, and the destructor puts that back.
 * The environment belongs to the whole process, so a change is seen by all code in it.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                // A variable that did not exist is removed again, not left empty.
                unsetenv(name.c_str());
            }
        }
    }

    // An empty optional removes the variable.
    void Set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first change is recorded; a second Set would otherwise save the test's own
        // value.
        if (!saved.contains(name)) {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};
