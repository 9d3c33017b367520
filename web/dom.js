// The page's elements by id, and its two lines of words: the status and the problem.
export const $ = id => document.getElementById(id);

export function setStatus(text) { $('status').textContent = text; }
export function setProblem(text) { $('problem').textContent = text; }
