// The "Finish setting up" card, for the project list to show at its top.
export { SetupCard, type SetupCardProps } from './views/SetupCard.tsx';
