#pragma once

// A component's class name as written in the code, without its namespaces ("GraphComponent"),
// for naming the window's children in benchmarks and layout files.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace tn::test
{

inline juce::String typeName (const juce::Component& c)
{
    int status = 0;
    auto* demangled = abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status);
    const juce::String type (status == 0 && demangled != nullptr ? demangled : typeid (c).name());
    std::free (demangled);
    return type.fromLastOccurrenceOf ("::", false, false);
}

} // namespace tn::test
