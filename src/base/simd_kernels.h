// What turns a folder's one list of kernels into their declarations, its table type, each
// instruction-set path's table and the design functions that run the table in force.
#pragma once

// A folder's list, a macro of two arguments, names each kernel once:
//   DESIGN(result, name, (parameters), (arguments)): a design function of the same name
//     and signature runs the kernel of the path in force (its glue is made from the list);
//   INNER(result, name, (parameters)): a kernel that design functions written out call.

// In namespace <folder>::<path>: the kernel's declaration.
#define QUORVANE_KERNEL_DECLARATION(result, name, parameters, ...) result name parameters;
// In the table type: a pointer to the kernel.
#define QUORVANE_KERNEL_POINTER(result, name, parameters, ...) result(*name) parameters;
// In a table: the kernel of the path whose namespace is aliased as `kernels`.
#define QUORVANE_KERNEL_ENTRY(result, name, ...) kernels::name,
// For an entry that has no glue, or no declaration of its own.
#define QUORVANE_KERNEL_NONE(...)

// Declares every kernel of LIST in namespace ns.
#define QUORVANE_DECLARE_KERNELS(LIST, ns)                       \
  namespace ns {                                                 \
  LIST(QUORVANE_KERNEL_DECLARATION, QUORVANE_KERNEL_DECLARATION) \
  }
// The table of type Kernels that holds the kernels of LIST in namespace ns, in list order.
// (Kernels names a type, which no parentheses may enclose.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define QUORVANE_KERNEL_TABLE(Kernels, LIST, ns)                        \
  [] {                                                                  \
    namespace kernels = ns;                                             \
    return Kernels{LIST(QUORVANE_KERNEL_ENTRY, QUORVANE_KERNEL_ENTRY)}; \
  }()
// NOLINTEND(bugprone-macro-parentheses)
// A design function that runs its kernel in the table activeKernels() returns (a function
// the folder's simd_kernels.cpp defines for its glue).
#define QUORVANE_KERNEL_GLUE(result, name, parameters, arguments) \
  result name parameters { return activeKernels().name arguments; }
