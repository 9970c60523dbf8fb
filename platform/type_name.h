// Run-time type names in the form the system's texts show them: the kind and
// the qualified name ("class Tev::Xml::Element").
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Tev::Platform {

// The demangled name of a type; the mangled name when demangling fails.
std::string demangled_name(const std::type_info& type);

// "class " followed by the demangled name for class types, the plain name for
// others. The ABI does not record whether a type was declared with the class
// or the struct keyword, so a type may state it with a member
// `static constexpr bool tev_is_struct = true;`.
template <typename T>
std::string type_display_name()
{
    if constexpr (requires { T::tev_is_struct; }) {
        if (T::tev_is_struct)
            return "struct " + demangled_name(typeid(T));
    }
    if constexpr (std::is_class_v<T> || std::is_union_v<T>)
        return "class " + demangled_name(typeid(T));
    else
        return demangled_name(typeid(T));
}

} // namespace Tev::Platform
