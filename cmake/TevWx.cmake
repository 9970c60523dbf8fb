# tev_wx: the wxWidgets libraries that the GUI modules and programs link
# (GTK build, with the HTML window). Their headers are system headers here,
# so the toolkit's own warnings do not count against ours.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html core base)
add_library(tev_wx INTERFACE)
target_include_directories(tev_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tev_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tev_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tev_wx INTERFACE ${wxWidgets_LIBRARIES})
