/*
 * Finds or supplies the facts of a failed load by rethrowing the held exception and letting the
 * handlers sort it by type. One function hands out a copy of the facts; the other completes them,
 * building a new exception where the old one had no room for any. Whatever no handler recognises
 * comes back as the same pointer.
 */
#include "img360/load_error.h"

#include <new>

#include "platform/core/exceptions.h"

std::optional<TLoadFacts> LoadFactsOf(std::exception_ptr failure) {
  if (!failure) return std::nullopt;
  try {
    std::rethrow_exception(failure);
  } catch (const ELoadFailure& carried) {
    return carried.Facts();
  } catch (...) {
  }
  return std::nullopt;
}

// `failure` must not be null here: unlike LoadFactsOf, nothing checks before the rethrow. Handlers
// are tried in order, so Exception stands after the kinds that get facts of their own.
std::exception_ptr AddLoadFacts(std::exception_ptr failure, const std::function<void(TLoadFacts&)>& add) {
  try {
    std::rethrow_exception(failure);
  } catch (ELoadFailure& carried) {
    // The exception the pointer holds, changed where it lies.
    add(carried.Facts());
    return failure;
  } catch (const EAbort&) {
    return failure;
  } catch (const EOutOfMemory& e) {
    TLoadFacts facts{TLoadFailureKind::FrameTooLarge};
    add(facts);
    return std::make_exception_ptr(ELoadFailureAs<EOutOfMemory>(e.Message(), std::move(facts)));
  } catch (const std::bad_alloc&) {
    TLoadFacts facts{TLoadFailureKind::FrameTooLarge};
    add(facts);
    return std::make_exception_ptr(ELoadFailureAs<EOutOfMemory>(std::move(facts)));
  } catch (const EReadError& e) {
    TLoadFacts facts{TLoadFailureKind::CutShort};
    add(facts);
    return std::make_exception_ptr(ELoadFailureAs<EReadError>(e.Message(), std::move(facts)));
  } catch (const Exception& e) {
    TLoadFacts facts{TLoadFailureKind::Damaged};
    facts.Detail = e.Message();
    add(facts);
    return std::make_exception_ptr(ELoadFailureAs<Exception>(e.Message(), std::move(facts)));
  } catch (...) {
  }
  return failure;
}
