# tev_wx: the wxWidgets libraries that the GUI modules and programs link
# (GTK build, with the HTML window). Their headers are system headers here,
# so the toolkit's own warnings do not count against ours.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html core base)
add_library(tev_wx INTERFACE)
target_include_directories(tev_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tev_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tev_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tev_wx INTERFACE ${wxWidgets_LIBRARIES})

# tev_wx_image: the toolkit's base and core libraries alone, for headless code
# that keeps pictures as wxImage (the planner's model) and opens no window.
set(TEV_WX_IMAGE_LIBRARIES ${wxWidgets_LIBRARIES})
list(FILTER TEV_WX_IMAGE_LIBRARIES EXCLUDE REGEX "_html-")
add_library(tev_wx_image INTERFACE)
target_include_directories(tev_wx_image SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tev_wx_image INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tev_wx_image INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tev_wx_image INTERFACE ${TEV_WX_IMAGE_LIBRARIES})

# tev_wx_aui: the toolkit's docking panes as well, for the programs with a
# docking layout.
find_library(TEV_WX_AUI_LIBRARY NAMES wx_gtk3u_aui-3.2 REQUIRED)
add_library(tev_wx_aui INTERFACE)
target_link_libraries(tev_wx_aui INTERFACE tev_wx ${TEV_WX_AUI_LIBRARY})
