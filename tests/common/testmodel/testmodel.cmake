# The shared test model "Shop" (Ticket, Person, Tag, Team, TicketLink, TicketNote).
# A test folder's extra.cmake (or a bench/<name>.cmake) uses it with
#     include(${PROJECT_SOURCE_DIR}/tests/common/testmodel/testmodel.cmake)
#     zuvo_use_test_model(${test_target})
# and then includes "ShopModel.h" and the entity headers ("Ticket.h", ...); the model is
# shopModel(). Each target gets its own generated copy.
function(zuvo_use_test_model target)
  set(dir ${PROJECT_SOURCE_DIR}/tests/common/testmodel)
  zuvo_generate_model(${target} ${dir}/Shop.model ${CMAKE_CURRENT_BINARY_DIR}/${target}-shopmodel)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
