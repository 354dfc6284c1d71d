// Pickers the task screens share: due date, labels and people.
export { DuePicker } from './DuePicker.tsx';
export { LabelChip, LabelPicker, LABEL_NOT_MADE } from './LabelPicker.tsx';
export { PersonPicker } from './PersonPicker.tsx';
export { ANYONE, firstOther, membersOf, personChoices, labelEnter, labelsEmpty, type PersonChoice } from './rules.ts';
export { besideAnchor } from './place.ts';
