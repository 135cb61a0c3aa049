# Checks of the source tree itself, run with the other tests.

# The include layering (scripts/check_layers says which folder may include
# which).
add_test(NAME check_layers COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_layers)
set_tests_properties(check_layers PROPERTIES LABELS tree TIMEOUT 60)

# Every tracked C and C++ file as .clang-format lays it out (scripts/format
# lays them out so).
add_test(NAME format_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/format --check)
set_tests_properties(format_check PROPERTIES LABELS "tree;format" TIMEOUT 120)
