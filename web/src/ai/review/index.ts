// The review components the AI workspace hosts.
export { LineDiffView } from './LineDiffView';
export { CandidateReview, type CandidateReviewProps } from './CandidateReview';
export { RewriteReview, type RewriteEntry } from './RewriteReview';
export { PlanReview, type PlanReviewProps } from './PlanReview';
export { ProposalReview, type ProposalReviewProps, type ReviewRequest } from './ProposalReview';
export { feedbackText, errorLine } from './feedbackText';
