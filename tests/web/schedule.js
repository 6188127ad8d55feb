// The choreography's rows as the page's program has them (its own table,
// which the page exposes), for tests and benches that want song times by
// row rather than copied by hand.
'use strict';

// The rows, in order: {name, from, to}, song times in ms.
function pageSchedule(page) {
  return page.evaluate(`JSON.parse(Module.UTF8ToString(Module._PlixScheduleJson()))`);
}

// The `occurrence`-th row (1 for the first) of the rows named `name`.
function rowNamed(rows, [name, occurrence]) {
  const row = rows.filter(r => r.name === name)[occurrence - 1];
  if (!row) throw new Error(`the page's schedule has no row ${occurrence} named ${name}`);
  return row;
}

module.exports = {pageSchedule, rowNamed};
