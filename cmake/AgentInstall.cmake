# cmake --install BUILD --prefix PREFIX: the program in PREFIX/bin, the
# libraries it links and loads in PREFIX/lib. Each finds the others relative
# to itself, so the tree runs from any prefix once the build tree is gone.
if(APPLE)
  set(agent_origin "@loader_path")
else()
  set(agent_origin "$ORIGIN")
endif()
set_target_properties(sxtrack PROPERTIES INSTALL_RPATH "${agent_origin}/../lib")
set_target_properties(kestrel pathrank tqmcmn tqmssl PROPERTIES INSTALL_RPATH "${agent_origin}")
install(TARGETS sxtrack RUNTIME DESTINATION bin)
install(TARGETS tqmcmn kestrel pathrank tqmssl LIBRARY DESTINATION lib)
