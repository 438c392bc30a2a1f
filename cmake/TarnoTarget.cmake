# Settings shared by every target of ours (never applied to dependencies).
#
# -ffp-contract=off: fused multiply-adds change rounding, and the tracker's
# acceptance test decides near its limit on the last bits of the cost, so
# every build must round the same way.
function(tarno_configure_target target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
      $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual>
      -ffp-contract=off)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- /fp:precise)
  endif()
endfunction()

# Same, for C sources and for test code, where -Wold-style-cast and the
# conversion warnings of macro-heavy frameworks only add noise.
function(tarno_configure_test_target target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off)
  endif()
endfunction()

# The target that builds an object, and back: a CMake target name cannot
# hold "~", so a signal object NAME~ is built by the target NAME_tilde (its
# file keeps the object's name).
function(tarno_object_target var object)
  string(REGEX REPLACE "~$" "_tilde" target "${object}")
  set(${var} "${target}" PARENT_SCOPE)
endfunction()
function(tarno_target_object var target)
  string(REGEX REPLACE "_tilde$" "~" object "${target}")
  set(${var} "${object}" PARENT_SCOPE)
endfunction()
